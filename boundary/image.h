// Image: the picture record that host and module exchange. The loaders build one over the
// host's pixel buffer and append it to the host's list; saving reads the first entry; colour
// reduction rewrites one in place. The host destroys images itself, so the layout is a binary
// contract (offsets are those of the 32-bit module).
#ifndef VORM_BOUNDARY_IMAGE_H
#define VORM_BOUNDARY_IMAGE_H

#include <cstdint>
#include <optional>

#include "boundary/load_context.h"
#include "core/array.h"
#include "core/basic_string.h"
#include "core/layout_check.h"

// The colour table and the colour-reduction settings of an image.
struct PaletteBlock {
  uint8_t palette[256][4];  // entries of bytes blue, green, red, alpha
  uint8_t dither;           // colour reduction maps with error diffusion
  uint8_t grey;             // reduce to grey levels; with two colours, black and white
  uint8_t alignRows;        // every pixel row is padded to a multiple of 4 bytes
  uint8_t skipTransparent;  // colour reduction ignores 32-bit pixels of alpha 0
  int32_t treeDepth;        // depth setting of the colour tree
  int32_t paletteSize;
  ProgressFn progress;  // the host's callback for colour reduction, or null
  void* progressContext;
};

class Image {
 public:
  // Construct: a 32-bit image over a buffer that stays the caller's (ownsPixels clear).
  Image(int32_t width, int32_t height, void* pixels, double xResolution, double yResolution);
  // The copying form: a 32-bit image that, with copy set, copies width x height pixels into a
  // buffer of its own (ownsPixels set, pixels null when no pages could be had); with copy
  // clear it refers to pixels and still has ownsPixels set, for the caller to clear.
  Image(const void* pixels, int32_t width, int32_t height, bool copy);
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ~Image();

  // Gives up the picture: owned pixels and metafile are released; depth becomes -1.
  void ReleasePixels();

  // Replaces the picture (depths 1, 4, 8, 24, 32; any other depth changes nothing). A palette
  // is copied with alpha 255; exchange swaps red and blue of the palette and of 24- and 32-bit
  // pixels; copy takes a padded copy of source in pages of the image's own, else the image
  // adopts source. ownsPixels is left as it is.
  void InstallPixels(void* source, const uint8_t (*palette)[4], int32_t depth, int32_t width,
                     int32_t height, bool alignRows, bool exchange, bool copy);

  // Bytes from one row to the next: padded to 4 bytes when alignRows is set. Empty when the
  // size is negative or the row does not fit below 2^31 bytes.
  std::optional<uint32_t> Stride() const;

  int32_t depth = -1;  // bits per pixel; -1 after ReleasePixels
  int32_t width = 0;
  int32_t height = 0;
  uint8_t ownsPixels = 1;    // ReleasePixels frees pixels (page allocator) and metafile
  void* pixels = nullptr;    // rows top first
  void* metafile = nullptr;  // an enhanced-metafile handle, or null; never created here
  PaletteBlock paletteBlock = {};
  core::basic_string infoText;
  core::array<unsigned char> extraBytes;
  // The host's own fields, opaque because the module never reads them: only their starting
  // values, given here, are the module's to set.
  uint8_t hostReserved1[8] = {};
  int32_t hostWord1 = -1;
  uint8_t hostReserved2[8] = {};
  int32_t hostWord2 = 10;
  uint8_t hostReserved3[4] = {};
  double xResolution = 72.0;  // pixels per inch
  double yResolution = 72.0;

 private:
  void SetDefaults();
};

#if VORM_BOUNDARY_32
VORM_ASSERT_OFFSET(PaletteBlock, palette, 0)
VORM_ASSERT_OFFSET(PaletteBlock, dither, 1024)
VORM_ASSERT_OFFSET(PaletteBlock, grey, 1025)
VORM_ASSERT_OFFSET(PaletteBlock, alignRows, 1026)
VORM_ASSERT_OFFSET(PaletteBlock, skipTransparent, 1027)
VORM_ASSERT_OFFSET(PaletteBlock, treeDepth, 1028)
VORM_ASSERT_OFFSET(PaletteBlock, paletteSize, 1032)
VORM_ASSERT_OFFSET(PaletteBlock, progress, 1036)
VORM_ASSERT_OFFSET(PaletteBlock, progressContext, 1040)
VORM_ASSERT_SIZE(PaletteBlock, 1044);

VORM_ASSERT_OFFSET(Image, depth, 0)
VORM_ASSERT_OFFSET(Image, width, 4)
VORM_ASSERT_OFFSET(Image, height, 8)
VORM_ASSERT_OFFSET(Image, ownsPixels, 12)
VORM_ASSERT_OFFSET(Image, pixels, 16)
VORM_ASSERT_OFFSET(Image, metafile, 20)
VORM_ASSERT_OFFSET(Image, paletteBlock, 24)
VORM_ASSERT_OFFSET(Image, infoText, 1068)
VORM_ASSERT_OFFSET(Image, extraBytes, 1092)
VORM_ASSERT_OFFSET(Image, hostReserved1, 1116)
VORM_ASSERT_OFFSET(Image, hostWord1, 1124)
VORM_ASSERT_OFFSET(Image, hostReserved2, 1128)
VORM_ASSERT_OFFSET(Image, hostWord2, 1136)
VORM_ASSERT_OFFSET(Image, hostReserved3, 1140)
VORM_ASSERT_OFFSET(Image, xResolution, 1144)
VORM_ASSERT_OFFSET(Image, yResolution, 1152)
VORM_ASSERT_SIZE(Image, 1160);
#endif

#endif
