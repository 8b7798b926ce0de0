// The host's format descriptors, built by its DescriptorFactory during GetFilterInfo. The
// record is the host's own; the module keeps no copy and only sets the RAW mark.
#ifndef VORM_BOUNDARY_FORMAT_DESCRIPTOR_H
#define VORM_BOUNDARY_FORMAT_DESCRIPTOR_H

#include <cstddef>
#include <cstdint>

#include "boundary/codes.h"

struct FormatDescriptor;  // defined by the host

// The byte of a FormatDescriptor that the module sets to 1 on the RAW descriptor.
inline constexpr size_t kRawMarkOffset = 108;

// Builds a new descriptor; the texts are zero-terminated and the host copies what it keeps.
using DescriptorFactory = FormatDescriptor* (*)(FormatCode format, int32_t a, int32_t b,
                                                const char* pattern, const char* extension,
                                                const char* filter, const char* module);

#endif
