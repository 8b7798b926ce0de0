/*
 * Reads a module file's version block into memory and queries it there: first the fixed part,
 * whose numbers become a dotted string, then the translation list, whose first entry names the
 * string table that the five texts are looked up in. The queries give pointers into the block, so
 * it has to outlive them; the results are copied into strings. A failure at the translation list
 * leaves fixedFileVersion already set.
 */
#include "platform/host/version_resource.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace platform {

namespace {

std::string Numbers(DWORD high, DWORD low) {
  char text[48];
  std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(high)),
                static_cast<unsigned long>(LOWORD(high)), static_cast<unsigned long>(HIWORD(low)),
                static_cast<unsigned long>(LOWORD(low)));
  return text;
}

std::string Text(const std::vector<char>& block, const std::string& table, const char* name) {
  void* value = nullptr;
  UINT chars = 0;
  std::string key = "\\StringFileInfo\\" + table + "\\" + name;
  // Refusing a count of 0 also keeps chars - 1 below from wrapping around.
  if (!VerQueryValueA(block.data(), key.c_str(), &value, &chars) || chars == 0) return {};
  // The count includes the terminating zero.
  return std::string(static_cast<const char*>(value), chars - 1);
}

}  // namespace

bool ReadVersionResource(const std::string& path, VersionResource* resource, std::string* error) {
  auto fail = [&](const char* what) {
    *error = path + ": " + what;
    return false;
  };
  DWORD ignored = 0;
  DWORD bytes = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  std::vector<char> block(bytes);
  if (bytes == 0 || !GetFileVersionInfoA(path.c_str(), 0, bytes, block.data())) {
    *error = path + ": no version resource (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  void* value = nullptr;
  UINT size = 0;
  if (!VerQueryValueA(block.data(), "\\", &value, &size) || size < sizeof(VS_FIXEDFILEINFO))
    return fail("no fixed version information");
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  resource->fixedFileVersion = Numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS);

  // The string table is named after its language and code page, as the translation list gives.
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &size) ||
      size < 2 * sizeof(WORD))
    return fail("no string table language in the version resource");
  const auto* translation = static_cast<const WORD*>(value);
  // Eight hexadecimal digits and the terminating zero: language 0x0409 with code page 0x04b0 gives
  // "040904b0".
  char table[9];
  std::snprintf(table, sizeof table, "%04x%04x", translation[0], translation[1]);
  resource->fileVersion = Text(block, table, "FileVersion");
  resource->productVersion = Text(block, table, "ProductVersion");
  resource->fileDescription = Text(block, table, "FileDescription");
  resource->originalFilename = Text(block, table, "OriginalFilename");
  resource->productName = Text(block, table, "ProductName");
  return true;
}

}  // namespace platform
