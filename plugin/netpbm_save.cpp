// SaveImageData for PBM, PGM and PPM: the first image of the host's list, reduced to black and
// white for PBM, converted row by row and written as P1 to P6.
#include <optional>

#include "boundary/image.h"
#include "core/byte_counts.h"
#include "plugin/codec.h"
#include "plugin/row_loops.h"
#include "pnm/pnm_header.h"
#include "pnm/pnm_kind.h"
#include "quantize/quantize.h"

namespace {

// A PBM from a deeper image: the image is reduced in place with the save's settings. Its
// ownsPixels flag is left as found, so that the reduction releases pixels the image owns (those
// of an earlier reduction) and never the host's.
bool ReduceToBlackAndWhite(Image& image, const pix::PPMSave& options, const LoadContext& context) {
  PaletteBlock& settings = image.paletteBlock;
  settings.treeDepth = options.treeDepth;
  settings.dither = options.dither;
  settings.progress = context.Progress;
  settings.progressContext = context.progressContext;
  if (Quantize(image, 2) < 0) return false;
  image.ownsPixels = 1;
  return true;
}

// The bytes of a row of width pixels that the variant's writer stores as they stand; none for
// a writer that reformats its rows, or a row too long to count.
std::optional<uint32_t> StoredBytes(const SavedRows& saved, uint32_t width) {
  if (saved.storedDepth == 0) return std::nullopt;
  return core::PackedRowBytes(width, saved.storedDepth);
}

// Rows handed to the variant's writer, which leaves a failed write in the stream's error flag.
class VariantRows final : public RowSink {
 public:
  VariantRows(VStream& stream, WriteRowFn write, uint32_t width)
      : stream_(stream), write_(write), width_(width) {}

  bool Take(const uint8_t* row) override {
    write_(stream_, row, width_);
    return true;
  }

 private:
  VStream& stream_;
  const WriteRowFn write_;
  const uint32_t width_;
};

}  // namespace

ResultCode NetpbmSave(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options) {
  const auto* save = dynamic_cast<const pix::PPMSave*>(options);
  const PnmKind* kind = save != nullptr ? FindPnmKind(save->format, save->binary != 0) : nullptr;
  if (kind == nullptr) return ResultCode::BADA;
  Image& image = *static_cast<Image*>(*context.images.at(0));
  const auto width = static_cast<uint32_t>(image.width);

  // The header comes first, so that a file cut short by a later failure still has it.
  WritePnmHeader(stream, *kind, width, static_cast<uint32_t>(image.height));
  RowProgress progress(context, image.width, image.height, "saving...");
  if (kind->channels == 1) image.paletteBlock.grey = 1;
  if (kind->bitmap && image.depth > 1) {
    if (!ReduceToBlackAndWhite(image, *save, context)) return ResultCode::IERR;
  } else if (image.depth <= 8) {
    PaletteRedFirst(image.paletteBlock, save->grey != 0);
  }
  // A greymap of a 32-bit image takes its samples straight from the pixels.
  const SavedRows& saved =
      image.depth == 32 && kind->savedBytes.write != nullptr ? kind->savedBytes : kind->saved;
  const bool grey = save->grey != 0;
  if (const std::optional<uint32_t> stored = StoredBytes(saved, width))
    return WriteStoredImageRows(stream, image, saved.depth, grey, progress, *stored,
                                FailedWrite::kGoesOn);
  VariantRows rows(stream, saved.write, width);
  return WriteImageRows(stream, image, saved.depth, grey, progress, rows);
}
