// Saving a picture the host built from the input (any depth, size, row layout and palette)
// with an options record from the input (any kind, format and settings, null included) to
// memory whose growth may fail.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "tests/support/controlled_host.h"

namespace fuzz {

namespace {

// Depths the converter knows, and some it does not.
constexpr int32_t kDepths[] = {1, 4, 8, 16, 24, 32, 48, 64};
constexpr FormatCode kFormats[] = {FormatCode::PBM, FormatCode::PGM, FormatCode::PPM,
                                   FormatCode::RAW};
// Pictures above this stay without pixels, as when the host's copy could not be made. A
// picture without pixels may count any number of rows or columns on its other side.
constexpr uint64_t kPictureLimit = 1 << 20;
// The most a save writes: the longest header ("P3\n", two numbers of 10 digits, "255\n") and
// 13 bytes a pixel ("255 255 255 ", and the line end of its row).
constexpr uint64_t kLongestHeader = 29;
constexpr uint64_t kMostBytesAPixel = 13;

bool IsNetpbm(FormatCode format) {
  return format == FormatCode::PBM || format == FormatCode::PGM || format == FormatCode::PPM;
}

// The options record the input asks for, and what the module makes of it.
struct SaveOptions {
  pix::PPMSave netpbm;
  pix::RAWLoadDesc otherKind;
  pix::BaseFormatDesc base{FormatCode::RAW};
  pix::BaseFormatDesc* record = nullptr;
  bool writesNetpbm = false;
  bool writesRaw = false;
};

void OptionsFrom(FuzzInput& in, SaveOptions* options) {
  const uint8_t kind = in.Byte();
  const uint8_t settings = in.Byte();
  FormatCode format = kFormats[kind & 3];
  if (kind & 4) format = static_cast<FormatCode>(in.Word());
  pix::BaseFormatDesc* record = nullptr;
  switch (kind >> 3 & 3) {
    case 0:
      record = &options->netpbm;
      options->writesNetpbm = IsNetpbm(format);
      break;
    case 1:
      record = &options->otherKind;  // a record of the wrong kind
      break;
    case 2:
      record = &options->base;
      break;
    default:
      break;  // no options at all
  }
  if (record == nullptr) return;
  record->format = format;
  record->grey = settings & 1;
  record->dither = settings >> 1 & 1;
  record->treeDepth = static_cast<int32_t>(in.Word());
  options->netpbm.binary = settings >> 2 & 1;
  // RAW output reads nothing but the grey flag, whatever the record's kind.
  options->writesRaw = format == FormatCode::RAW;
  options->record = record;
}

// The picture: its record filled in as a host fills it, over rows that stay the host's.
struct Picture {
  std::vector<uint8_t> rows;
  Image* image;
};

void PictureFrom(FuzzInput& in, test::ControlledHost& host, Picture* picture) {
  auto image = std::make_unique<Image>(nullptr, 0, 0, false);
  image->depth = kDepths[in.Byte() % 8];
  image->width = in.Size();
  image->height = in.Size();
  image->paletteBlock.alignRows = in.Byte() & 1;
  image->ownsPixels = 0;
  for (auto& entry : image->paletteBlock.palette) {
    for (uint8_t& byte : entry)
      byte = in.Byte();
  }
  std::optional<uint32_t> stride = image->Stride();
  const uint64_t bytes = stride ? uint64_t{*stride} * static_cast<uint32_t>(image->height) : 0;
  const uint64_t pixels =
      uint64_t{static_cast<uint32_t>(image->width)} * static_cast<uint32_t>(image->height);
  if (stride && image->height >= 0 && bytes <= kPictureLimit && pixels <= kPictureLimit) {
    // Both counts are within the picture limit, far below what size_t holds.
    picture->rows.resize(bytes == 0 ? 1 : static_cast<size_t>(bytes));
    size_t given = std::min(static_cast<size_t>(bytes), in.restSize());
    if (given != 0) std::memcpy(picture->rows.data(), in.rest(), given);
    image->pixels = picture->rows.data();
  }
  picture->image = host.AddImage(std::move(image));
}

}  // namespace

void SaveTarget(const host::Module& module, const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  SaveOptions options;
  OptionsFrom(in, &options);
  const uint8_t flags = in.Byte();
  const bool hostFunctions = flags & 2;
  const int failMemAt = hostFunctions ? in.Byte() % 4 : 0;
  const bool emptyList = (flags & 0xF0) == 0xF0;

  test::ControlledHost host;
  PrepareHost(host);
  if (flags & 1) host.EnableProgress();
  host.CancelAtReport(flags >> 2 & 3);
  // The block grows linearly, by the host's step: steps of 16K and more keep saves quick.
  host.UseMemoryOutput(hostFunctions, uint32_t{in.Byte()} << 4, uint32_t{in.Byte()} << 14);
  host.FailMemAt(failMemAt);
  Picture picture{};
  if (!emptyList) PictureFrom(in, host, &picture);
  const int32_t depth = emptyList ? 0 : picture.image->depth;

  ResultCode result = ResultCode::RCOK;
  bool outOfRange = false;
  try {
    result = host.Save(module, "", options.record);
  } catch (const core::corelib_out_of_range&) {
    outOfRange = true;
  }
  const bool writes = options.writesNetpbm || options.writesRaw;
  Check(outOfRange == (emptyList && writes), "no image to save, but no out-of-range either");
  if (outOfRange) return;
  CheckResult(result, {ResultCode::RCOK, ResultCode::BADA, ResultCode::IERR, ResultCode::USRA,
                       ResultCode::WERR});
  Check(writes || result == ResultCode::BADA, "options of no format written were taken");
  Check(result != ResultCode::WERR || failMemAt != 0, "a write error without a failure");
  Check(host.counters().unknownFrees == 0, "a block freed that the host never gave out");
  Check(failMemAt == 1 || host.output() != nullptr, "no output block handed back");
  Check(host.liveMemBlocks() == (hostFunctions && host.output() != nullptr ? 1u : 0u),
        "an output block leaked");
  CheckProgress(host, result, {"saving...", "Quantize..."});
  if (emptyList) return;

  // The work follows the pixels, never the count of an empty side: whatever the result, the
  // output holds no more than the header and the most a pixel takes, and a picture without
  // pixels reports nothing.
  const Image& image = *picture.image;
  const uint64_t pixels =
      uint64_t{static_cast<uint32_t>(image.width)} * static_cast<uint32_t>(image.height);
  Check(host.outputSize() <= kLongestHeader + kMostBytesAPixel * pixels,
        "a save wrote more than its pixels take");
  Check(pixels != 0 || host.reports().empty(), "a picture without pixels reported progress");
  if (result != ResultCode::RCOK) return;

  if (options.writesRaw) {
    const uint32_t pixelBytes = depth == 32 ? 4 : 3;
    Check(host.outputSize() == uint64_t{pixelBytes} * static_cast<uint32_t>(image.width) *
                                   static_cast<uint32_t>(image.height),
          "a RAW file of the wrong length");
    return;
  }
  if (options.netpbm.format == FormatCode::PBM && depth > 1) {
    Check(image.depth == 8 && image.ownsPixels == 1, "a bitmap saved from an unreduced image");
  }
  test::ControlledHost reader;
  PrepareHost(reader);
  reader.UseMemoryInput(host.output(), host.outputSize());
  const ResultCode loaded = reader.Load(module, "", options.netpbm.format);
  // A picture without rows may be wider than a row of 32-bit pixels can be in a 32-bit
  // process: the loader refuses it.
  if (image.height == 0 && uint64_t{static_cast<uint32_t>(image.width)} * 4 >= 1u << 31) {
    Check(loaded == ResultCode::OMEM, "a row past 2^31 bytes loaded");
    return;
  }
  Check(loaded == ResultCode::RCOK, "a saved file does not read back");
  Check(reader.image(0)->width == image.width && reader.image(0)->height == image.height,
        "a saved file reads back at another size");
}

}  // namespace fuzz
