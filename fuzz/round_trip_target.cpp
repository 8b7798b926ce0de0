// The round trip: the input is loaded, saved to memory as every Netpbm format and variant and
// as RAW, and each file read back by the module (the Netpbm ones also as thumbnails), then
// compared with what was loaded.
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "tests/support/controlled_host.h"

namespace fuzz {

namespace {

// An ASCII file takes up to 13 bytes a pixel: round trips keep to pictures of 256K pixels. A
// picture without pixels is its header alone, however many rows or columns it counts.
constexpr uint64_t kRoundTripPixelLimit = 1 << 20;

struct Variant {
  FormatCode format;
  bool binary;
};

// PBM comes last: its reduction rewrites the image in place. RAW has a single variant.
constexpr Variant kVariants[] = {
    {FormatCode::PPM, true},  {FormatCode::PPM, false}, {FormatCode::PGM, true},
    {FormatCode::PGM, false}, {FormatCode::RAW, true},  {FormatCode::PBM, false},
    {FormatCode::PBM, true},
};

// The pixels of a loaded image (24 or 32 bits) as values 0xAARRGGBB, row after row.
std::vector<uint32_t> PixelsOf(const Image& image) {
  std::vector<uint32_t> pixels;
  const uint32_t width = static_cast<uint32_t>(image.width);
  const uint32_t height = static_cast<uint32_t>(image.height);
  const uint32_t stride = *image.Stride();
  const uint32_t bytes = static_cast<uint32_t>(image.depth) / 8;
  pixels.reserve(size_t{width} * height);
  for (uint32_t y = 0; y < height && width != 0; ++y) {
    const uint8_t* p = static_cast<const uint8_t*>(image.pixels) + size_t{stride} * y;
    for (uint32_t x = 0; x < width; ++x, p += bytes) {
      uint32_t alpha = bytes == 4 ? p[3] : 0xFF;
      pixels.push_back(alpha << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
    }
  }
  return pixels;
}

uint32_t Opaque(uint32_t level) {
  return 0xFF000000u | level * 0x010101u;
}

// What a saved pixel reads back as. Netpbm files keep no alpha; a greymap keeps the red channel
// or, asked for grey, the grey value, which a grey pixmap keeps too. A RAW file keeps alpha
// and, asked for grey, holds the grey value.
uint32_t ReadBack(uint32_t pixel, FormatCode format, bool grey) {
  const uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  const uint32_t level = (77 * r + 150 * g + 29 * b) >> 8;
  if (format == FormatCode::RAW) return grey ? (pixel & 0xFF000000u) | level * 0x010101u : pixel;
  if (grey) return Opaque(level);
  return format == FormatCode::PGM ? Opaque(r) : pixel | 0xFF000000u;
}

// The file one save wrote, read back by a host of its own: the image, then its thumbnail.
struct ReadBackFile {
  ResultCode loaded;
  std::vector<uint32_t> pixels;
  ResultCode thumbnailed;
  int32_t thumbWidth = 0, thumbHeight = 0;
  std::vector<uint32_t> thumbnail;
};

// A RAW file is read with the layout it was written in, and gets no thumbnail: those always
// take the guessed layout.
ReadBackFile ReadSaved(const host::Module& module, const host::HostContext& saver,
                       FormatCode format, const Image& saved, int32_t boxWidth, int32_t boxHeight) {
  test::ControlledHost reader;
  reader.LimitPixelBytes(kRoundTripPixelLimit);
  reader.UseMemoryInput(saver.output(), saver.outputSize());
  pix::RAWLoadDesc layout;
  layout.width = saved.width;
  layout.height = saved.height;
  layout.channels = saved.depth == 32 ? 4 : 3;
  ReadBackFile file;
  file.loaded = reader.Load(module, "", format, format == FormatCode::RAW ? &layout : nullptr);
  CheckHandover(reader, file.loaded);
  if (file.loaded != ResultCode::RCOK) return file;
  const Image& image = *reader.image(0);
  Check(image.depth == (format == FormatCode::RAW ? saved.depth : 32),
        "a saved file reads back at another depth");
  file.pixels = PixelsOf(image);
  if (format == FormatCode::RAW) return file;
  reader.ClearImages();
  reader.WantThumbnail(boxWidth, boxHeight);
  file.thumbnailed = reader.Thumbnail(module, "", format);
  if (file.thumbnailed == ResultCode::RCOK) {
    file.thumbWidth = reader.image(0)->width;
    file.thumbHeight = reader.image(0)->height;
    file.thumbnail = PixelsOf(*reader.image(0));
  }
  return file;
}

}  // namespace

void RoundTripTarget(const host::Module& module, const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const FormatCode format = in.Format();
  const uint8_t flags = in.Byte();
  pix::RAWLoadDesc rawOptions;
  if (flags & 0x10) in.RawOptions(&rawOptions);
  const int32_t boxWidth = in.Size();
  const int32_t boxHeight = in.Size();
  const int32_t treeDepth = in.Byte() % 10;
  if (in.restSize() == 0) return;

  test::ControlledHost source;
  source.LimitPixelBytes(kRoundTripPixelLimit);
  if (flags & 1) source.EnableProgress();
  source.UseMemoryInput(in.rest(), static_cast<uint32_t>(in.restSize()));
  ResultCode loaded = source.Load(module, "", format, flags & 0x10 ? &rawOptions : nullptr);
  CheckResult(loaded, {ResultCode::RCOK, ResultCode::BADI, ResultCode::OMEM, ResultCode::BADA,
                       ResultCode::IERR});
  CheckHandover(source, loaded);
  if (loaded != ResultCode::RCOK) return;

  Image& image = *source.image(0);
  const int32_t width = image.width, height = image.height;
  const bool empty = width == 0 || height == 0;
  // A Netpbm file reads back at 32 bits: a 24-bit picture within the limit may not fit it then,
  // and is saved only when it does.
  if (uint64_t{static_cast<uint32_t>(width)} * 4 * static_cast<uint32_t>(height) >
      kRoundTripPixelLimit) {
    return;
  }
  const std::vector<uint32_t> original = PixelsOf(image);
  const bool grey = flags & 0x20;
  // The thumbnail of a Netpbm input, decoded in its compact form: the same as that of the
  // pixmap saved from it without greying. (A RAW thumbnail always takes the guessed layout.)
  std::vector<uint32_t> inputThumbnail;
  if (format != FormatCode::RAW && !empty && !grey) {
    source.WantThumbnail(boxWidth, boxHeight);
    Check(source.Thumbnail(module, "", format) == ResultCode::RCOK,
          "a loaded file gives no thumbnail");
    inputThumbnail = PixelsOf(*source.image(1));
  }
  source.UseMemoryOutput((flags & 0x80) == 0);
  ReadBackFile first;  // the binary pixmap: every other thumbnail has its size
  std::vector<uint32_t> firstBitmap;
  for (const Variant& variant : kVariants) {
    pix::PPMSave options(variant.format);
    options.binary = variant.binary ? 1 : 0;
    options.grey = grey ? 1 : 0;
    options.dither = flags & 0x40 ? 1 : 0;
    options.treeDepth = treeDepth;
    ResultCode saved = source.Save(module, "", &options);
    // Reducing a picture without pixels has nothing to work on.
    if (variant.format == FormatCode::PBM && empty) {
      Check(saved == ResultCode::IERR, "an empty picture saved as PBM");
      continue;
    }
    Check(saved == ResultCode::RCOK, "a loaded picture failed to save");
    // A RAW file of no bytes cannot be given as memory input.
    if (variant.format == FormatCode::RAW && empty) continue;
    ReadBackFile back = ReadSaved(module, source, variant.format, image, boxWidth, boxHeight);
    Check(back.loaded == ResultCode::RCOK, "a saved file does not read back");
    Check(back.pixels.size() == original.size(), "a saved file reads back at another size");
    if (variant.format == FormatCode::PBM) {
      for (uint32_t pixel : back.pixels) {
        Check(pixel == 0xFF000000u || pixel == 0xFFFFFFFFu,
              "a bitmap pixel neither black nor white");
      }
      // The second bitmap is saved from the first one's reduction, which it keeps.
      if (!firstBitmap.empty()) Check(back.pixels == firstBitmap, "the two bitmaps differ");
      firstBitmap = back.pixels;
    } else {
      for (size_t i = 0; i < original.size(); ++i) {
        Check(back.pixels[i] == ReadBack(original[i], variant.format, grey),
              "a saved pixel reads back changed");
      }
    }
    if (empty || variant.format == FormatCode::RAW) continue;
    Check(back.thumbnailed == ResultCode::RCOK, "a saved file gives no thumbnail");
    if (first.thumbnail.empty()) {
      Check(inputThumbnail.empty() || back.thumbnail == inputThumbnail,
            "the thumbnail of a saved pixmap differs from the input's");
      first = std::move(back);
      continue;
    }
    Check(back.thumbWidth == first.thumbWidth && back.thumbHeight == first.thumbHeight,
          "thumbnails of one picture differ in size");
    // Both pixmaps hold the same pixels: their thumbnails are the same.
    if (variant.format == FormatCode::PPM) {
      Check(back.thumbnail == first.thumbnail, "thumbnails of the same pixels differ");
    }
  }
}

}  // namespace fuzz
