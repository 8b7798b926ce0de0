// Every call of every export made again and again with the k-th allocation failing, for each k
// the call reaches: the host's AllocPixels, its memory functions, and the module's own operator
// new. Each run ends in a result code the call may give or a core::corelib_error reaching the
// host, with every pixel buffer and memory block given back; LeakSanitizer watches the rest in
// the sanitized build.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/descriptor_list.h"
#include "support/controlled_host.h"
#include "support/save_helpers.h"
#include "support/stream_fixture.h"
#include "support/test_heap.h"
#include "support/test_images.h"

namespace {

using test::Bytes;
using test::Input;
using test::TheModule;

// What one run gave.
struct Outcome {
  ResultCode result = ResultCode::RCOK;
  bool threw = false;  // a core::corelib_error reached the host
};

// One export called on one input. prepare sets up the context (and whatever the call reads)
// and hands back the call itself, so that only the call runs while allocations fail.
using Prepared = std::function<ResultCode()>;
struct Call {
  std::string name;
  std::function<Prepared(test::ControlledHost&)> prepare;
  std::vector<ResultCode> results;  // what the call may answer when an allocation fails
  bool appends;                     // a successful call appends one image
};

void PrintTo(const Call& call, std::ostream* os) {
  *os << call.name;
}

const std::vector<ResultCode> kReading = {ResultCode::OMEM, ResultCode::RCOK};
const std::vector<ResultCode> kSaving = {ResultCode::WERR, ResultCode::IERR, ResultCode::RCOK};

// A file to read: its bytes, the format code, and the RAW layout the host gives, if any.
struct Source {
  std::string name;
  Bytes bytes;
  FormatCode format;
  std::shared_ptr<pix::RAWLoadDesc> layout;
};

std::vector<Source> Sources() {
  std::vector<Source> sources;
  for (char magic : {'1', '2', '3', '4', '5', '6'})
    sources.push_back(
        {std::string("P") + magic, test::NetpbmFile(magic, 400, 300), FormatCode::PPM, nullptr});
  const Bytes raw = test::VariedBytes(640 * 480 * 3);
  // The length of 640 x 480 colour pixels: the guess finds the layout.
  sources.push_back({"RawGuessed", raw, FormatCode::RAW, nullptr});
  auto planar = std::make_shared<pix::RAWLoadDesc>(test::RawOptions(300, 200, 4, 16, true));
  planar->rowPadding = 2;
  sources.push_back({"RawPlanar", raw, FormatCode::RAW, planar});
  auto grey = std::make_shared<pix::RAWLoadDesc>(test::RawOptions(500, 400, 1, 8, false));
  grey->headerSize = 100;
  sources.push_back({"RawGrey", raw, FormatCode::RAW, grey});
  return sources;
}

// Every reading call on every source over both stream kinds (information and thumbnails only
// for sources without a layout: they take none), and every save of both kinds of picture to a
// file and to memory through the host's functions.
std::vector<Call> Calls() {
  std::vector<Call> calls;
  for (const Source& source : Sources()) {
    for (Input input : {Input::kFile, Input::kMemory}) {
      auto file = std::make_shared<Bytes>(source.bytes);
      const FormatCode format = source.format;
      std::string name = source.name + test::InputName(input);
      // The input stays with the call; its path is read there.
      auto over = [file, input](test::ControlledHost& host) {
        host.EnableProgress();
        host.WantThumbnail(64, 64);
        return std::make_shared<test::InputOver>(input, *file, host);
      };
      auto layout = source.layout;
      calls.push_back({"Load" + name,
                       [over, format, layout](test::ControlledHost& host) -> Prepared {
                         auto in = over(host);
                         return [&host, in, format, layout] {
                           return host.Load(TheModule(), in->path(), format, layout.get());
                         };
                       },
                       kReading, true});
      if (layout) continue;
      calls.push_back({"FileInfo" + name,
                       [over, format](test::ControlledHost& host) -> Prepared {
                         auto in = over(host);
                         auto info = std::make_shared<std::unique_ptr<pix::ImageInfo>>();
                         return [&host, in, format, info] {
                           return host.FileInfo(TheModule(), in->path(), format, info.get());
                         };
                       },
                       {ResultCode::RCOK},
                       false});
      calls.push_back({"Thumbnail" + name,
                       [over, format](test::ControlledHost& host) -> Prepared {
                         auto in = over(host);
                         return [&host, in, format] {
                           return host.Thumbnail(TheModule(), in->path(), format);
                         };
                       },
                       kReading, true});
    }
  }
  struct Target {
    const char* name;
    FormatCode format;
    bool binary;
  };
  const Target targets[] = {{"P1", FormatCode::PBM, false}, {"P4", FormatCode::PBM, true},
                            {"P2", FormatCode::PGM, false}, {"P5", FormatCode::PGM, true},
                            {"P3", FormatCode::PPM, false}, {"P6", FormatCode::PPM, true},
                            {"Raw", FormatCode::RAW, true}};
  for (const Target& t : targets) {
    for (bool indexed : {false, true}) {
      for (bool memory : {false, true}) {
        auto options = std::make_shared<pix::PPMSave>(test::SaveOptions(t.format, t.binary));
        calls.push_back({std::string("Save") + t.name + (indexed ? "Indexed" : "Colour") +
                             (memory ? "Memory" : "File"),
                         [options, indexed, memory](test::ControlledHost& host) -> Prepared {
                           host.EnableProgress();
                           host.AddImage(indexed ? test::IndexedPicture(400, 300)
                                                 : test::ColourPicture(400, 300));
                           if (memory) host.UseMemoryOutput(true);
                           auto path = std::make_shared<std::string>(test::ScratchPath("out"));
                           return [&host, options, path] {
                             return host.Save(TheModule(), *path, options.get());
                           };
                         },
                         kSaving, false});
      }
    }
  }
  return calls;
}

// The host's side after a run: nothing appended unless the call succeeded, every pixel buffer
// not held by an appended image given back, no memory block held but the output.
void ExpectAllGivenBack(const Call& call, const host::HostContext& host, const Outcome& outcome) {
  if (!outcome.threw) {
    EXPECT_NE(std::find(call.results.begin(), call.results.end(), outcome.result),
              call.results.end())
        << host::CodeLetters(outcome.result);
  }
  const bool appended = call.appends && !outcome.threw && outcome.result == ResultCode::RCOK;
  EXPECT_EQ(host.imageCount(), call.appends ? (appended ? 1u : 0u) : host.imageCount());
  EXPECT_EQ(host.livePixelBuffers(), appended ? 1u : 0u);
  EXPECT_LE(host.liveMemBlocks(), host.output() != nullptr ? 1u : 0u);
  EXPECT_EQ(host.counters().unknownFrees, 0);
}

// Runs the call with the k-th allocation of one kind failing, for k = 1, 2, ... until a run no
// longer reaches it; that last run must succeed.
void FailEachAllocation(const Call& call,
                        const std::function<void(test::ControlledHost&, int)>& fail,
                        const std::function<bool(const host::HostContext&, int)>& reached) {
  for (int k = 1;; ++k) {
    SCOPED_TRACE(call.name + ", allocation " + std::to_string(k) + " fails");
    test::ControlledHost host;
    TheModule();  // loaded before anything fails
    Prepared run = call.prepare(host);
    Outcome outcome;
    fail(host, k);
    try {
      outcome.result = run();
    } catch (const core::corelib_error&) {
      outcome.threw = true;
    }
    const bool wasReached = reached(host, k);
    ExpectAllGivenBack(call, host, outcome);
    if (!wasReached) {
      EXPECT_FALSE(outcome.threw);
      EXPECT_EQ(outcome.result, ResultCode::RCOK);
      return;
    }
    ASSERT_LT(k, 1000) << "a call that never ends allocating";
  }
}

class AllocationFailure : public testing::TestWithParam<Call> {};

TEST_P(AllocationFailure, AllocPixels) {
  FailEachAllocation(
      GetParam(), [](test::ControlledHost& host, int k) { host.FailAllocPixelsAt(k); },
      [](const host::HostContext& host, int k) { return host.counters().allocPixels >= k; });
}

TEST_P(AllocationFailure, MemoryFunctions) {
  FailEachAllocation(
      GetParam(), [](test::ControlledHost& host, int k) { host.FailMemAt(k); },
      [](const host::HostContext& host, int k) {
        return host.counters().memAlloc + host.counters().memRealloc >= k;
      });
}

TEST_P(AllocationFailure, OperatorNew) {
  if (!test::HeapSeesTheModule()) {
    GTEST_SKIP() << "the module allocates through the C++ run-time DLL, out of this test's reach";
  }
  std::unique_ptr<test::FailAllocationAt> failing;
  FailEachAllocation(
      GetParam(),
      [&failing](test::ControlledHost&, int k) {
        failing = std::make_unique<test::FailAllocationAt>(k);
      },
      [&failing](const host::HostContext&, int) {
        bool reached = failing->reached();
        failing.reset();
        return reached;
      });
}

INSTANTIATE_TEST_SUITE_P(EveryCall, AllocationFailure, testing::ValuesIn(Calls()),
                         [](const testing::TestParamInfo<Call>& info) { return info.param.name; });

TEST(AllocationFailureFilters, RegistrationAllocatesNothingOfItsOwn) {
  if (!test::HeapSeesTheModule()) GTEST_SKIP() << "the module's heap is out of reach here";
  host::DescriptorList descriptors;
  TheModule();
  test::FailAllocationAt first(1);
  TheModule().GetFilterInfo(host::NewFormatDescriptor, &descriptors.list);
  EXPECT_FALSE(first.reached()) << "only the host's factory allocates";
  EXPECT_EQ(descriptors.count(), 4u);
}

}  // namespace
