// The reference host's format descriptor. The module knows only its RAW mark at byte 108.
#ifndef VORM_HOST_FORMAT_DESCRIPTOR_H
#define VORM_HOST_FORMAT_DESCRIPTOR_H

#include <cstddef>
#include <cstdint>

#include "boundary/format_descriptor.h"

struct FormatDescriptor {
  FormatCode format;
  int32_t a;
  int32_t b;
  char pattern[16];  // empty when the format has no signature
  char extension[8];
  char filter[64];
  char module[8];
  uint8_t rawMark;  // set by the module on the RAW descriptor
};

static_assert(offsetof(FormatDescriptor, rawMark) == kRawMarkOffset, "the module's RAW mark");

namespace host {

// The DescriptorFactory the host hands to GetFilterInfo: a new descriptor holding copies of
// the texts (cut to their fields), rawMark clear.
FormatDescriptor* NewFormatDescriptor(FormatCode format, int32_t a, int32_t b, const char* pattern,
                                      const char* extension, const char* filter,
                                      const char* module);

}  // namespace host

#endif
