// The memory block a save to memory starts with and the least step it grows by, chosen by the
// host from the picture and the options. The module grows the block linearly, by the host's
// step (65535 bytes unless the host chooses): a save of 144 MB in those steps reallocates the
// block 2197 times, and an allocator that moves the block each time copies it as often.
#ifndef VORM_HOST_OUTPUT_BLOCK_H
#define VORM_HOST_OUTPUT_BLOCK_H

#include <cstdint>

#include "boundary/format_records.h"
#include "boundary/image.h"

namespace host {

struct OutputBlock {
  uint32_t initialSize = 0;  // 0: the module's 65535
  uint32_t growBy = 0;       // 0: the module's 65535
};

// The block for saving image with options: the whole output where its length is known (binary
// Netpbm and RAW files, P1), the least it can be for P2 and P3 (2 to 4 bytes a sample), with a
// step that reaches their longest in four more. The module's defaults without an image, for
// options it refuses, and for sizes that do not fit.
OutputBlock OutputBlockFor(const Image* image, const pix::BaseFormatDesc* options);

}  // namespace host

#endif
