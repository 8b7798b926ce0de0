// The header of a Netpbm input as vorm-host reads it from the input's first bytes, by the
// module's rules (blanks are bytes 0 to 32, comments run to the line end, and one blank, CR LF
// or a comment ends the header), so that it knows where the picture's rows lie before the
// module reads them.
#ifndef VORM_HOST_CLI_NETPBM_HEAD_H
#define VORM_HOST_CLI_NETPBM_HEAD_H

#include <cstddef>
#include <cstdint>

namespace cli {

struct NetpbmHead {
  int kind = 0;  // 1 to 6, the digit of the magic
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t maximum = 1;      // 1 for bitmaps
  uint64_t headerBytes = 0;  // where the raster starts
};

enum class HeadRead {
  kValid,
  kInvalid,     // no Netpbm header: another magic, a number missing or out of range
  kIncomplete,  // the bytes end inside the header, and more of the input follows
};

// Reads the header at the start of the size bytes at data into *head. whole: the bytes are
// all the input, so that their end ends the header as it ends the module's reading.
HeadRead ReadNetpbmHead(const uint8_t* data, size_t size, bool whole, NetpbmHead* head);

}  // namespace cli

#endif
