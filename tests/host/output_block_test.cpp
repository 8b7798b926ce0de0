// The block the reference host gives a save to memory: the whole output where its length is
// known, so that a large save grows it a few times at most instead of every 65535 bytes, and
// the same bytes as in the module's own steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/module_fixture.h"
#include "support/save_helpers.h"
#include "support/test_images.h"

namespace {

using test::Bytes;

struct Variant {
  const char* name;
  FormatCode format;
  bool binary;
  int mostReallocations;  // P2 and P3 start at 2 bytes a sample and end at up to 4
};

const Variant kVariants[] = {
    {"P1", FormatCode::PBM, false, 0}, {"P4", FormatCode::PBM, true, 0},
    {"P2", FormatCode::PGM, false, 4}, {"P5", FormatCode::PGM, true, 0},
    {"P3", FormatCode::PPM, false, 4}, {"P6", FormatCode::PPM, true, 0},
    {"RAW", FormatCode::RAW, true, 0},
};

struct Saved {
  Bytes bytes;
  int reallocations;
};

Saved SaveToMemory(const Image& picture, const Variant& v, bool sized) {
  host::HostContext host;
  host.AddImage(test::MakeImage(24, picture.width, picture.height, test::PackedPixels(picture)));
  if (sized) {
    host.UseMemoryOutput(true);
  } else {
    host.UseMemoryOutput(true, 0, 0);
  }
  pix::PPMSave options = test::SaveOptions(v.format, v.binary);
  EXPECT_EQ(host.Save(test::TheModule(), "", &options), ResultCode::RCOK);
  return {Bytes(host.output(), host.output() + host.outputSize()), host.counters().memRealloc};
}

TEST(OutputBlock, LargeSavesGrowTheBlockAFewTimesAtMost) {
  // 1000 x 1000 pixels: of many colours (samples of 1 to 3 digits), and all white (3 digits,
  // the longest ASCII file).
  auto colourful = test::ColourPicture(1000, 1000);
  auto white = test::MakeImage(24, 1000, 1000, Bytes(size_t{3} * 1000 * 1000, 255));
  for (const Image* picture : {colourful.get(), white.get()}) {
    for (const Variant& v : kVariants) {
      SCOPED_TRACE(std::string(v.name) + (picture == white.get() ? ", white" : ", colourful"));
      Saved sized = SaveToMemory(*picture, v, true);
      Saved stepped = SaveToMemory(*picture, v, false);
      EXPECT_LE(sized.reallocations, v.mostReallocations);
      EXPECT_LT(sized.reallocations, stepped.reallocations);  // steps of 65535 bytes
      EXPECT_TRUE(sized.bytes == stepped.bytes);
    }
  }
}

}  // namespace
