// The Netpbm save flow in this process, where its allocations can be made to fail: exhausted
// memory never ends the process or prints anything.
#include <gtest/gtest.h>

#include <string>

#include "core/vmem_stream.h"
#include "plugin/codec.h"
#include "support/save_helpers.h"
#include "support/test_heap.h"
#include "support/test_images.h"

namespace {

using test::Bytes;

// A 24-bit picture of 100 x 100 pixels of many colours: far more than one block of tree nodes.
std::unique_ptr<Image> ColourfulImage() {
  Bytes pixels;
  for (uint32_t i = 0; i < 100u * 100; ++i) {
    pixels.insert(pixels.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 5),
                                 static_cast<uint8_t>(i * 3)});
  }
  return test::MakeImage(24, 100, 100, pixels);
}

std::string Written(VMemStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data), stream.length);
}

TEST(SaveFlow, TreeOutOfMemoryIsIerrWithTheImageUnchanged) {
  for (int granted : {0, 1}) {
    host::HostContext host;
    Image* image = host.AddImage(ColourfulImage());
    void* pixels = image->pixels;
    Bytes before = test::PackedPixels(*image);
    pix::PPMSave options = test::SaveOptions(FormatCode::PBM, true);
    VMemStream stream(nullptr, nullptr, nullptr, 0, 0);
    testing::internal::CaptureStderr();
    ResultCode result;
    {
      test::FailingAllocations blocks(100000, granted);
      result = NetpbmSave(stream, host.context, &options);
      EXPECT_EQ(blocks.failures(), 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result, ResultCode::IERR);
    EXPECT_EQ(Written(stream), test::Header('4', 100, 100));
    EXPECT_EQ(image->depth, 24);
    EXPECT_EQ(image->pixels, pixels);
    EXPECT_EQ(image->ownsPixels, 1);
    EXPECT_EQ(test::PackedPixels(*image), before);
  }
}

TEST(SaveFlow, UnobtainableTargetRowThrowsOutOfMemory) {
  host::HostContext host;
  host.AddImage(test::MakeImage(8, 40000, 1, Bytes(40000, 0), test::GreyPalette()));
  pix::PPMSave options = test::SaveOptions(FormatCode::PPM, true);
  VMemStream stream(nullptr, nullptr, nullptr, 0, 0);
  test::FailingAllocations rows(120000);
  EXPECT_THROW(NetpbmSave(stream, host.context, &options), core::corelib_out_of_memory);
  EXPECT_EQ(rows.failures(), 1);
  EXPECT_EQ(Written(stream), test::Header('6', 40000, 1));
}

}  // namespace
