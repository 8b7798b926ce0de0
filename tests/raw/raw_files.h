// RAW files for tests and the pixels a load must give for them, both computed here from the
// same sample values, independently of the module's code.
#ifndef VORM_TESTS_RAW_RAW_FILES_H
#define VORM_TESTS_RAW_RAW_FILES_H

#include <cstdint>
#include <string>

#include "boundary/codes.h"
#include "boundary/format_records.h"
#include "support/test_files.h"

namespace rawtest {

struct Layout {
  int32_t width;
  int32_t height;
  int32_t channels;  // 1, 3 or 4
  int32_t bits;      // 8 or 16
  bool littleEndian = true;
  int32_t channelOrder = 0;  // 1 or 3: blue first
  bool planar = false;
  int32_t header = 0;
  int32_t padding = 0;

  bool RedFirst() const { return channelOrder != 1 && channelOrder != 3; }
  // 24 for three 8-bit samples, otherwise 32.
  int32_t ImageDepth() const { return channels == 3 && bits == 8 ? 24 : 32; }
  std::string Name() const;
};

// The host's load options describing the layout.
pix::RAWLoadDesc Options(const Layout& layout);

// Stored channel c (in the file's order) of pixel (x, y): a 16-bit value whose two bytes
// differ; 8-bit files store its high byte.
uint16_t Sample(int32_t x, int32_t y, int32_t c);

// The whole file: header bytes, then the rows (or each plane's rows), each row followed by its
// padding.
test::Bytes FileBytes(const Layout& layout);

// The same file written sparse, its header and paddings left as zeros, for layouts whose rows
// lie past 4 GiB; returns its length.
uint64_t WriteSparseFile(const std::string& path, const Layout& layout);

// What loading the file cut to length bytes gives: the result and, when it is 'RCOK', the
// pixels as rows of depth bits padded to 4 bytes. Interleaved rows past the last whole one are
// 0; planar plane rows that are not whole read as samples of 0; either file without a whole
// first row is 'BADI'.
struct Decoded {
  ResultCode result;
  test::Bytes pixels;
};
Decoded Expected(const Layout& layout, uint64_t length, int32_t depth);

}  // namespace rawtest

#endif
