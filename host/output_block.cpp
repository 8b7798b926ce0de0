#include "host/output_block.h"

#include <algorithm>

namespace host {

namespace {

// Room for the longest header: "P3\n", two numbers of 10 digits, "255\n".
constexpr uint64_t kHeaderRoom = 32;
constexpr uint64_t kModuleStep = 0xFFFF;

}  // namespace

OutputBlock OutputBlockFor(const Image* image, const pix::BaseFormatDesc* options) {
  if (image == nullptr || options == nullptr || image->width < 0 || image->height < 0) return {};
  const uint64_t width = static_cast<uint32_t>(image->width);
  const uint64_t height = static_cast<uint32_t>(image->height);
  const uint64_t pixels = width * height;
  // Outputs of 4 GiB and more do not fit the length the host is given back.
  if (pixels > UINT32_MAX) return {};
  // Rows of no pixels take no line end.
  const uint64_t lineEnds = width == 0 ? 0 : height;
  uint64_t least = 0, most = 0;
  if (options->format == FormatCode::RAW) {
    least = most = pixels * (image->depth == 32 ? 4u : 3u);
  } else {
    const auto* netpbm = dynamic_cast<const pix::PPMSave*>(options);
    if (netpbm == nullptr) return {};
    const bool binary = netpbm->binary != 0;
    switch (options->format) {
      case FormatCode::PBM:
        // P1: "0 " or "1 " a pixel and a line end a row.
        least = most = binary ? (width + 7) / 8 * height : 2 * pixels + lineEnds;
        break;
      case FormatCode::PGM:
      case FormatCode::PPM: {
        const uint64_t samples = options->format == FormatCode::PPM ? 3 * pixels : pixels;
        least = binary ? samples : 2 * samples + lineEnds;
        most = binary ? samples : 4 * samples + lineEnds;
        break;
      }
      default:
        return {};
    }
  }
  const uint64_t initial = least + kHeaderRoom;
  if (initial > UINT32_MAX) return {};
  const uint64_t step = std::max(kModuleStep, (most - least + 3) / 4);
  return {static_cast<uint32_t>(initial),
          static_cast<uint32_t>(std::min<uint64_t>(step, UINT32_MAX))};
}

}  // namespace host
