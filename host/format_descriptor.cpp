/*
 * Builds descriptors on the heap, with each text copied into its fixed-size field.
 */
#include "host/format_descriptor.h"

#include <cstdio>

#include "host/host_code.h"

namespace host {

namespace {

template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  // snprintf always ends the text with a zero, so an 8-byte field keeps at most 7 characters.
  std::snprintf(field, N, "%s", text == nullptr ? "" : text);
}

}  // namespace

FormatDescriptor* NewFormatDescriptor(FormatCode format, int32_t a, int32_t b, const char* pattern,
                                      const char* extension, const char* filter,
                                      const char* module) {
  HostCode host;
  // The braces zero every field, rawMark included; the caller owns the result.
  auto* descriptor = new FormatDescriptor{};
  descriptor->format = format;
  descriptor->a = a;
  descriptor->b = b;
  CopyText(descriptor->pattern, pattern);
  CopyText(descriptor->extension, extension);
  CopyText(descriptor->filter, filter);
  CopyText(descriptor->module, module);
  return descriptor;
}

}  // namespace host
