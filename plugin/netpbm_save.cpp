// SaveImageData for PBM, PGM and PPM: the first image of the host's list, reduced to black and
// white for PBM, converted row by row and written as P1 to P6.
#include "boundary/image.h"
#include "plugin/netpbm_flows.h"
#include "plugin/row_loops.h"
#include "pnm/pnm_writer.h"
#include "quantize/quantize.h"

namespace {

// What each format writes: the magic digits and the depth the image is brought to.
struct NetpbmTarget {
  FormatCode format;
  char asciiMagic;
  char binaryMagic;
  int32_t depth;
};

constexpr NetpbmTarget kTargets[] = {
    {FormatCode::PBM, '1', '4', 1},
    {FormatCode::PGM, '2', '5', 24},
    {FormatCode::PPM, '3', '6', 24},
};

const NetpbmTarget* TargetFor(FormatCode format) {
  for (const NetpbmTarget& target : kTargets) {
    if (target.format == format) return &target;
  }
  return nullptr;
}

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

}  // namespace

ResultCode NetpbmSave(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options) {
  const auto* save = dynamic_cast<const pix::PPMSave*>(options);
  const NetpbmTarget* target = save != nullptr ? TargetFor(save->format) : nullptr;
  if (target == nullptr) return ResultCode::BADA;
  Image& image = *static_cast<Image*>(*context.images.at(0));
  const uint32_t width = static_cast<uint32_t>(image.width);
  const char magic = save->binary != 0 ? target->binaryMagic : target->asciiMagic;

  // The header comes first, so that a file cut short by a later failure still has it.
  WritePnmHeader(stream, magic, width, static_cast<uint32_t>(image.height));
  RowProgress progress(context, image.width, image.height, "saving...");
  if (save->format != FormatCode::PPM) image.paletteBlock.grey = 1;
  if (target->depth <= 8 && image.depth > target->depth) {
    if (!ReduceToBlackAndWhite(image, *save, context)) return ResultCode::IERR;
  } else if (image.depth <= 8) {
    PaletteRedFirst(image.paletteBlock, save->grey != 0);
  }

  const uint32_t targetDepth = magic == '1' ? 8 : static_cast<uint32_t>(target->depth);
  return WriteImageRows(stream, image, targetDepth, save->grey != 0, progress,
                        [&](const uint8_t* row) {
                          WritePnmRow(stream, magic, row, width);
                          return true;
                        });
}
