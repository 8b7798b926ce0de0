#include "host/format_choice.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace host {

std::optional<FormatCode> FormatForExtension(const std::string& path) {
  struct Entry {
    const char* extension;
    FormatCode format;
  };
  static const Entry kExtensions[] = {{".pbm", FormatCode::PBM},
                                      {".pgm", FormatCode::PGM},
                                      {".ppm", FormatCode::PPM},
                                      {".pnm", FormatCode::PPM},
                                      {".raw", FormatCode::RAW}};
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Entry& entry : kExtensions) {
    if (extension == entry.extension) return entry.format;
  }
  return std::nullopt;
}

FormatCode FormatForFile(const std::string& path) {
  if (std::optional<FormatCode> format = FormatForExtension(path)) return *format;
  char magic[2] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(magic, 2);
  if (in.gcount() == 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '6') {
    return FormatCode::PPM;
  }
  return FormatCode::RAW;
}

}  // namespace host
