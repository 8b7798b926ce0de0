// The frame every export shares, crossed for real: the module loaded by path, the reference
// host's callbacks and records.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "host/descriptor_list.h"
#include "support/controlled_host.h"
#include "support/module_fixture.h"
#include "support/test_files.h"

namespace {

using test::TheModule;

// The module calls the host's factory once per format and appends what it returns, so the index
// checks pin the order of registration as well as the fields.
TEST(FilterInfo, RegistersFourFormatsInOrder) {
  host::DescriptorList descriptors;
  TheModule().GetFilterInfo(host::NewFormatDescriptor, &descriptors.list);
  struct Expected {
    FormatCode format;
    int32_t a, b;
    const char* pattern;
    const char* extension;
    const char* filter;
    // The factory has no parameter for this mark, so it has to be set on the descriptor after the
    // factory has returned it.
    uint8_t rawMark;
  };
  const Expected expected[] = {
      {FormatCode::PBM, 2, -1, "P{1,4}", "pbm", "|PBM - Portable Bitmap|*.pbm", 0},
      {FormatCode::PGM, 2, -1, "P{2,5}", "pgm", "|PGM - Portable Graymap|*.pgm", 0},
      {FormatCode::PPM, 2, -1, "P{3,6}", "ppm", "|PPM - Portable Pixelmap|*.ppm", 0},
      {FormatCode::RAW, 0, 0, "", "raw", "|RAW - Raw pixel format|*.raw", 1},
  };
  ASSERT_EQ(descriptors.count(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    const FormatDescriptor& d = *descriptors.at(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(d.format, expected[i].format);
    EXPECT_EQ(d.a, expected[i].a);
    EXPECT_EQ(d.b, expected[i].b);
    EXPECT_STREQ(d.pattern, expected[i].pattern);
    EXPECT_STREQ(d.extension, expected[i].extension);
    EXPECT_STREQ(d.filter, expected[i].filter);
    EXPECT_STREQ(d.module, "vorm");
    EXPECT_EQ(d.rawMark, expected[i].rawMark);
  }
  // Pins the numeric value of the enumerator itself, which the comparisons by name above would not
  // notice changing.
  EXPECT_EQ(static_cast<uint32_t>(FormatCode::RAW), 0x20524157u);
}

TEST(FilterInfo, AppendsAfterExistingEntriesAndMarksOnlyRaw) {
  // Capacity 2 with growBy 3: the two host entries fill the list, so the module's first append
  // already has to grow it, and the entries in place must survive that.
  host::DescriptorList descriptors(2, 3);
  descriptors.list.append(host::NewFormatDescriptor(FormatCode::PPM, 9, 9, "", "x", "x", "y"));
  // A RAW entry of the host's own, at index 1. It must keep mark 0, which shows that the module
  // marks the descriptor it has just made and does not search the list by format.
  descriptors.list.append(host::NewFormatDescriptor(FormatCode::RAW, 9, 9, "", "x", "x", "y"));
  TheModule().GetFilterInfo(host::NewFormatDescriptor, &descriptors.list);
  ASSERT_EQ(descriptors.count(), 6u);
  EXPECT_EQ(descriptors.at(2)->format, FormatCode::PBM);
  // Two existing entries plus PBM, PGM and PPM put the module's RAW at index 5, the one place
  // where the mark is 1.
  for (uint32_t i = 0; i < 6; ++i)
    EXPECT_EQ(descriptors.at(i)->rawMark, i == 5 ? 1 : 0) << i;
}

// A factory that answers null for RAW: nothing may be written through it.
FormatDescriptor* NullForRaw(FormatCode format, int32_t a, int32_t b, const char* pattern,
                             const char* extension, const char* filter, const char* module) {
  if (format == FormatCode::RAW) return nullptr;
  return host::NewFormatDescriptor(format, a, b, pattern, extension, filter, module);
}

// The null is still appended, so the count stays 4 and index 3 holds it. The loop stops at 3
// because reading the mark there would dereference null.
TEST(FilterInfo, NullRawDescriptorIsNeverWrittenThrough) {
  host::DescriptorList descriptors;
  TheModule().GetFilterInfo(NullForRaw, &descriptors.list);
  ASSERT_EQ(descriptors.count(), 4u);
  EXPECT_EQ(descriptors.at(3), nullptr);
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(descriptors.at(i)->rawMark, 0);
}

// Tracking is a plain function with no context argument, so the descriptors it records live at
// namespace scope. The test clears the set first, since pointers from an earlier run would upset
// the count.
std::set<FormatDescriptor*> made;
FormatDescriptor* Tracking(FormatCode format, int32_t a, int32_t b, const char* pattern,
                           const char* extension, const char* filter, const char* module) {
  FormatDescriptor* d = host::NewFormatDescriptor(format, a, b, pattern, extension, filter, module);
  made.insert(d);
  return d;
}

TEST(Boundary, OutOfMemoryFromTheModuleReachesTheHost) {
  made.clear();
  // The second append finds the list full and cannot grow it: capacity + growBy passes 2^32.
  host::DescriptorList descriptors(1, 0xFFFFFFFF);
  bool caughtAsOutOfMemory = false;
  try {
    TheModule().GetFilterInfo(Tracking, &descriptors.list);
    ADD_FAILURE() << "no exception";
  } catch (const core::corelib_error&) {
    // Rethrowing keeps the dynamic type, so one exception is shown to match both the base class
    // and the out-of-memory class. The catch-all keeps another type from escaping the test; the
    // flag then stays false and the check below reports it.
    try {
      throw;
    } catch (const core::corelib_out_of_memory&) {
      caughtAsOutOfMemory = true;
    } catch (...) {
    }
  }
  EXPECT_TRUE(caughtAsOutOfMemory);
  ASSERT_EQ(descriptors.count(), 1u) << "the list is as it was before the failed append";
  EXPECT_EQ(descriptors.list.capacity, 1u);
  // The descriptor the list could not take is the host's to delete.
  made.erase(descriptors.at(0));
  // The factory ran twice, for PBM and PGM. With the listed one erased, only the descriptor whose
  // append threw is left, and the loop deletes just that.
  EXPECT_EQ(made.size(), 1u);
  for (FormatDescriptor* d : made)
    delete d;
}

class ReadingCalls : public testing::TestWithParam<FormatCode> {};

INSTANTIATE_TEST_SUITE_P(Frame, ReadingCalls,
                         testing::Values(FormatCode::PBM, FormatCode::PGM, FormatCode::PPM,
                                         FormatCode::RAW),
                         [](const testing::TestParamInfo<FormatCode>& info) {
                           // The returned text becomes the test name's suffix, which must be
                           // unique. A fifth format would fall into the default and clash with
                           // RAW, so it needs its own case.
                           switch (info.param) {
                             case FormatCode::PBM:
                               return "PBM";
                             case FormatCode::PGM:
                               return "PGM";
                             case FormatCode::PPM:
                               return "PPM";
                             default:
                               return "RAW";
                           }
                         });

TEST_P(ReadingCalls, MissingFileIsMissWithNothingCalled) {
  test::ControlledHost host;
  // Progress and a thumbnail are asked for so that the zero counters below mean something: a call
  // that got past opening the file would have had reason to report or allocate.
  host.EnableProgress();
  host.WantThumbnail(100, 100);
  std::string missing = test::ScratchPath("no/such/file");
  std::unique_ptr<pix::ImageInfo> info;
  EXPECT_EQ(host.FileInfo(TheModule(), missing, GetParam(), &info), ResultCode::MISS);
  ASSERT_NE(info, nullptr) << "the record is handed over whatever the result";
  EXPECT_EQ(info->width, 0);
  EXPECT_EQ(info->height, 0);
  EXPECT_EQ(info->depth, 0);
  EXPECT_EQ(info->description, nullptr);
  // PBM and PGM come back as PPM here: with no file read, the record tells only RAW from the rest.
  EXPECT_EQ(info->format, GetParam() == FormatCode::RAW ? FormatCode::RAW : FormatCode::PPM);
  EXPECT_EQ(host.Load(TheModule(), missing, GetParam()), ResultCode::MISS);
  EXPECT_EQ(host.Thumbnail(TheModule(), missing, GetParam()), ResultCode::MISS);
  EXPECT_EQ(host.counters().allocPixels, 0);
  EXPECT_EQ(host.counters().progress, 0);
  EXPECT_EQ(host.imageCount(), 0u);
}

TEST_P(ReadingCalls, MemoryInputWithoutABlockIsMiss) {
  test::ControlledHost host;
  host.WantThumbnail(10, 10);
  // The length of 100 does not matter: a null block counts as a missing input whatever size goes
  // with it.
  host.UseMemoryInput(nullptr, 100);
  std::unique_ptr<pix::ImageInfo> info;
  EXPECT_EQ(host.FileInfo(TheModule(), "ignored", GetParam(), &info), ResultCode::MISS);
  EXPECT_EQ(host.Load(TheModule(), "ignored", GetParam()), ResultCode::MISS);
  EXPECT_EQ(host.Thumbnail(TheModule(), "ignored", GetParam()), ResultCode::MISS);
}

// No thumbnail is requested, and both inputs are ones that would otherwise give MISS. Getting TMIS
// shows that the request is checked before the input is opened.
TEST_P(ReadingCalls, ThumbnailNotWantedIsTmisBeforeAnything) {
  test::ControlledHost host;
  host.EnableProgress();
  EXPECT_EQ(host.Thumbnail(TheModule(), test::ScratchPath("absent"), GetParam()), ResultCode::TMIS);
  host.UseMemoryInput(nullptr, 5);
  EXPECT_EQ(host.Thumbnail(TheModule(), "", GetParam()), ResultCode::TMIS);
  EXPECT_EQ(host.counters().allocPixels, 0);
  EXPECT_EQ(host.counters().progress, 0);
}

TEST(Saving, UnwritablePathIsWerr) {
  test::ControlledHost host;
  pix::PPMSave options;
  EXPECT_EQ(host.Save(TheModule(), test::ScratchPath("no/such/folder/out.ppm"), &options),
            ResultCode::WERR);
  pix::BaseFormatDesc raw(FormatCode::RAW);
  EXPECT_EQ(host.Save(TheModule(), test::ScratchPath("no/such/folder/out.raw"), &raw),
            ResultCode::WERR);
}

TEST(Saving, MemoryOutputIsHandedBackEvenOnBada) {
  for (bool hostFunctions : {true, false}) {
    SCOPED_TRACE(hostFunctions ? "host memory functions" : "run-time functions");
    test::ControlledHost host;
    host.UseMemoryOutput(hostFunctions);
    // Not a pix::PPMSave: the options are refused before anything is written.
    pix::RAWLoadDesc wrongKind;
    // The format code is a valid one for saving, so the refusal has to come from the type of the
    // record.
    wrongKind.format = FormatCode::PPM;
    EXPECT_EQ(host.Save(TheModule(), "ignored", &wrongKind), ResultCode::BADA);
    EXPECT_NE(host.output(), nullptr);
    EXPECT_EQ(host.outputSize(), 0u);
    // One allocation despite the refusal: the output block is obtained before the options are
    // checked. The run-time functions bypass the host's counters, hence 0 in the second pass.
    EXPECT_EQ(host.counters().memAlloc, hostFunctions ? 1 : 0);
    EXPECT_EQ(host.liveMemBlocks(), hostFunctions ? 1u : 0u) << "only the handed-back block";
    EXPECT_EQ(host.counters().memFree, 0);
  }
}

TEST(Saving, NullOptionsAreBada) {
  test::ControlledHost host;
  host.UseMemoryOutput(false);
  EXPECT_EQ(host.Save(TheModule(), "ignored", nullptr), ResultCode::BADA);
  EXPECT_NE(host.output(), nullptr);
  EXPECT_EQ(host.outputSize(), 0u);
}

TEST(Saving, FailedFirstOutputBlockHandsBackNull) {
  test::ControlledHost host;
  host.UseMemoryOutput(true);
  // The first memory request is the output block itself, so k = 1 leaves the save with nothing to
  // hand back. The result code is not checked; the test pins only a null output, size 0 and no
  // block left live.
  host.FailMemAt(1);
  pix::RAWLoadDesc wrongKind;
  wrongKind.format = FormatCode::PGM;
  host.Save(TheModule(), "ignored", &wrongKind);
  EXPECT_EQ(host.output(), nullptr);
  EXPECT_EQ(host.outputSize(), 0u);
  EXPECT_EQ(host.liveMemBlocks(), 0u);
}

}  // namespace
