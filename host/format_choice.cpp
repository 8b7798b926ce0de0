/*
 * Maps names, path extensions and leading bytes to format codes by looking them up in two small
 * constant tables.
 */
#include "host/format_choice.h"

#include <cctype>

namespace host {

namespace {

const FileFormat kFormats[] = {
    {"pbm", false, FormatCode::PBM}, {"pgm", false, FormatCode::PGM},
    {"ppm", false, FormatCode::PPM}, {"pnm", false, FormatCode::PPM},
    {"raw", false, FormatCode::RAW}, {"png", true, FormatCode::PPM},
};

// The kinds of P1 to P6, in magic order.
const FormatCode kNetpbmKinds[] = {FormatCode::PBM, FormatCode::PGM, FormatCode::PPM,
                                   FormatCode::PBM, FormatCode::PGM, FormatCode::PPM};

}  // namespace

std::optional<FileFormat> FormatNamed(const std::string& name) {
  for (const FileFormat& format : kFormats) {
    if (name == format.name) return format;
  }
  return std::nullopt;
}

std::string ExtensionOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.find_last_of('.');
  // In "a.b/c" the last dot comes before the last slash, so it belongs to a folder and there is no
  // extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot + 1);
  // std::tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::optional<FormatCode> FormatForExtension(const std::string& path) {
  std::optional<FileFormat> format = FormatNamed(ExtensionOf(path));
  // The png entry carries the PPM code, so without this test a .png path would be answered as PPM.
  if (!format || format->png) return std::nullopt;
  return format->format;
}

bool StartsAsNetpbm(const uint8_t* head, size_t size) {
  return size >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6';
}

std::optional<FormatCode> FormatForInput(const uint8_t* head, size_t size, bool raw) {
  // The magic wins over raw. "P5" gives index 4, PGM; the check before keeps the index within 0 to
  // 5.
  if (StartsAsNetpbm(head, size)) return kNetpbmKinds[head[1] - '1'];
  if (raw) return FormatCode::RAW;
  return std::nullopt;
}

}  // namespace host
