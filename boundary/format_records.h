// The imaging records that cross the boundary: information records the module hands to the
// host (GetFileInfo), and options records the host hands in (SaveImageData, RAW loading). All
// are polymorphic: the host deletes information records through their virtual destructor, and
// SaveImageData checks the dynamic type of its options. Offsets are those of the 32-bit module.
#ifndef VORM_BOUNDARY_FORMAT_RECORDS_H
#define VORM_BOUNDARY_FORMAT_RECORDS_H

#include <cstdint>

#include "boundary/codes.h"
#include "core/layout_check.h"

namespace pix {

// The common root of information records and options records.
class BaseFormatDesc {
 public:
  explicit BaseFormatDesc(FormatCode format);
  virtual ~BaseFormatDesc();

  uint32_t unused4 = 0;  // not used by the module
  FormatCode format;
  int32_t width = 0;  // pixels
  int32_t height = 0;
  int32_t depth = 0;  // bits per pixel of the file's samples
  // The hostValue fields are the host's own, opaque because the module never reads them, and
  // named by their 32-bit offsets: only their starting values are the module's to set.
  int32_t hostValue24 = 1;
  uint32_t fileSize = 0;  // bytes of the file or memory block; 0xFFFFFFFF from 4 GiB on
  int32_t hostValues32[5] = {};
  int32_t hostValue52 = -1;
  uint8_t dither = 1;  // save option: reduce with error diffusion
  uint8_t grey = 0;    // save option: write grey values
  uint8_t hostValue58 = 0;
  int32_t treeDepth = 8;  // save option: colour tree depth
};

// An information record: a BaseFormatDesc with a description and a time.
class ImageInfo : public BaseFormatDesc {
 public:
  explicit ImageInfo(FormatCode format) : BaseFormatDesc(format) {}
  ImageInfo(const ImageInfo&) = delete;
  ImageInfo& operator=(const ImageInfo&) = delete;
  // Frees both texts with operator delete.
  ~ImageInfo() override;

  char* description = nullptr;   // owned, from operator new (a detached string buffer)
  char* extraText = nullptr;     // owned; never set by the module
  int32_t hostValues72[2] = {};  // the host's own, as the hostValue fields above
  uint32_t modTime = 0;          // seconds since 1970-01-01 UTC; 0 for memory input
  uint32_t unused84 = 0;
};

// The information record of the three Netpbm formats.
class PPMInfo : public ImageInfo {
 public:
  PPMInfo() : ImageInfo(FormatCode::PPM) {}
};

// The layout of a RAW file; it ends RAWInfo and the host's RAW load options.
struct RAWDesc {
  int32_t channelOrder = 0;   // 1 or 3: colour samples stored blue first; else red first
  uint8_t interleaved = 1;    // 1: samples of a pixel follow each other; 0: one plane per channel
  uint8_t littleEndian = 1;   // 16-bit samples low byte first
  int32_t headerSize = 0;     // bytes to skip at the start
  int32_t channels = 3;       // 1 grey, 3 colour, 4 colour and alpha
  int32_t bitsPerSample = 8;  // 8 or 16
  int32_t rowPadding = 0;     // bytes after each stored row (each plane row when planar)
};

class RAWInfo : public ImageInfo, public RAWDesc {
 public:
  RAWInfo() : ImageInfo(FormatCode::RAW) {}
};

// Options of a Netpbm save.
class PPMSave : public BaseFormatDesc {
 public:
  explicit PPMSave(FormatCode format = FormatCode::PPM) : BaseFormatDesc(format) {}

  uint8_t binary = 1;  // write P4, P5 or P6 instead of P1, P2 or P3
};

// Options of a RAW load: width and height from the base, the layout at offset 64.
class RAWLoadDesc : public BaseFormatDesc, public RAWDesc {
 public:
  RAWLoadDesc() : BaseFormatDesc(FormatCode::RAW) {}
};

#if VORM_BOUNDARY_32
VORM_ASSERT_OFFSET(BaseFormatDesc, unused4, 4)
VORM_ASSERT_OFFSET(BaseFormatDesc, format, 8)
VORM_ASSERT_OFFSET(BaseFormatDesc, width, 12)
VORM_ASSERT_OFFSET(BaseFormatDesc, height, 16)
VORM_ASSERT_OFFSET(BaseFormatDesc, depth, 20)
VORM_ASSERT_OFFSET(BaseFormatDesc, hostValue24, 24)
VORM_ASSERT_OFFSET(BaseFormatDesc, fileSize, 28)
VORM_ASSERT_OFFSET(BaseFormatDesc, hostValues32, 32)
VORM_ASSERT_OFFSET(BaseFormatDesc, hostValue52, 52)
VORM_ASSERT_OFFSET(BaseFormatDesc, dither, 56)
VORM_ASSERT_OFFSET(BaseFormatDesc, grey, 57)
VORM_ASSERT_OFFSET(BaseFormatDesc, hostValue58, 58)
VORM_ASSERT_OFFSET(BaseFormatDesc, treeDepth, 60)
VORM_ASSERT_SIZE(BaseFormatDesc, 64);

VORM_ASSERT_OFFSET(ImageInfo, description, 64)
VORM_ASSERT_OFFSET(ImageInfo, extraText, 68)
VORM_ASSERT_OFFSET(ImageInfo, hostValues72, 72)
VORM_ASSERT_OFFSET(ImageInfo, modTime, 80)
VORM_ASSERT_OFFSET(ImageInfo, unused84, 84)
VORM_ASSERT_SIZE(ImageInfo, 88);
VORM_ASSERT_SIZE(PPMInfo, 88);

VORM_ASSERT_OFFSET(RAWDesc, channelOrder, 0)
VORM_ASSERT_OFFSET(RAWDesc, interleaved, 4)
VORM_ASSERT_OFFSET(RAWDesc, littleEndian, 5)
VORM_ASSERT_OFFSET(RAWDesc, headerSize, 8)
VORM_ASSERT_OFFSET(RAWDesc, channels, 12)
VORM_ASSERT_OFFSET(RAWDesc, bitsPerSample, 16)
VORM_ASSERT_OFFSET(RAWDesc, rowPadding, 20)
VORM_ASSERT_SIZE(RAWDesc, 24);

VORM_ASSERT_OFFSET(RAWInfo, channelOrder, 88)
VORM_ASSERT_OFFSET(RAWInfo, interleaved, 92)
VORM_ASSERT_OFFSET(RAWInfo, littleEndian, 93)
VORM_ASSERT_OFFSET(RAWInfo, headerSize, 96)
VORM_ASSERT_OFFSET(RAWInfo, channels, 100)
VORM_ASSERT_OFFSET(RAWInfo, bitsPerSample, 104)
VORM_ASSERT_OFFSET(RAWInfo, rowPadding, 108)
VORM_ASSERT_SIZE(RAWInfo, 112);

VORM_ASSERT_OFFSET(PPMSave, binary, 64)
VORM_ASSERT_SIZE(PPMSave, 68);

VORM_ASSERT_OFFSET(RAWLoadDesc, channelOrder, 64)
VORM_ASSERT_OFFSET(RAWLoadDesc, rowPadding, 84)
VORM_ASSERT_SIZE(RAWLoadDesc, 88);
#endif

}  // namespace pix

#endif
