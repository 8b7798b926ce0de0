// Every long operation cancelled at each of its progress reports in turn. The answers to the
// opening and closing reports are not looked at; a cancel at a row report gives 'USRA' and
// the closing report still follows; a cancel during the reduction of a PBM save makes the
// reduction fail ('IERR'). Nothing is appended and nothing leaks on any of these ways out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/controlled_host.h"
#include "support/save_helpers.h"
#include "support/stream_fixture.h"
#include "support/test_images.h"

namespace {

using test::Bytes;
using test::Input;
using test::TheModule;

struct Operation {
  std::string name;
  std::function<ResultCode(test::ControlledHost&)> run;
  bool appends;  // a load or a thumbnail
};

void PrintTo(const Operation& op, std::ostream* os) {
  *os << op.name;
}

std::vector<Operation> Operations() {
  std::vector<Operation> operations;
  for (char magic : {'1', '2', '3', '4', '5', '6'}) {
    for (Input input : {Input::kFile, Input::kMemory}) {
      auto file = std::make_shared<Bytes>(test::NetpbmFile(magic, 640, 480));
      std::string name = std::string("P") + magic + test::InputName(input);
      operations.push_back({"Load" + name,
                            [file, input](test::ControlledHost& host) {
                              test::InputOver over(input, *file, host);
                              return host.Load(TheModule(), over.path(), FormatCode::PPM);
                            },
                            true});
      operations.push_back({"Thumbnail" + name,
                            [file, input](test::ControlledHost& host) {
                              test::InputOver over(input, *file, host);
                              host.WantThumbnail(100, 100);
                              return host.Thumbnail(TheModule(), over.path(), FormatCode::PPM);
                            },
                            true});
    }
  }
  // RAW: 640 x 480 colour pixels, guessed from the length or laid out in planes by the host.
  auto raw = std::make_shared<Bytes>(test::VariedBytes(640 * 480 * 3));
  auto planar = std::make_shared<pix::RAWLoadDesc>(test::RawOptions(640, 480, 3, 8, true));
  for (Input input : {Input::kFile, Input::kMemory}) {
    for (auto layout : {std::shared_ptr<pix::RAWLoadDesc>(), planar}) {
      operations.push_back(
          {std::string("LoadRaw") + (layout ? "Planar" : "Guessed") + test::InputName(input),
           [raw, layout, input](test::ControlledHost& host) {
             test::InputOver over(input, *raw, host);
             return host.Load(TheModule(), over.path(), FormatCode::RAW, layout.get());
           },
           true});
    }
    operations.push_back({std::string("ThumbnailRaw") + test::InputName(input),
                          [raw, input](test::ControlledHost& host) {
                            test::InputOver over(input, *raw, host);
                            host.WantThumbnail(100, 100);
                            return host.Thumbnail(TheModule(), over.path(), FormatCode::RAW);
                          },
                          true});
  }
  struct Save {
    const char* name;
    FormatCode format;
    bool indexed;
  };
  // PBM from deeper pictures is reduced first; PGM and PPM are not.
  for (Save s : {Save{"PbmReducedFromColour", FormatCode::PBM, false},
                 Save{"PbmReducedFromIndexed", FormatCode::PBM, true},
                 Save{"PgmFromColour", FormatCode::PGM, false},
                 Save{"PpmFromIndexed", FormatCode::PPM, true},
                 Save{"RawFromColour", FormatCode::RAW, false},
                 Save{"RawFromIndexed", FormatCode::RAW, true}}) {
    for (test::Output output : {test::Output::kFile, test::Output::kMemory}) {
      operations.push_back(
          {std::string("Save") + s.name + (output == test::Output::kFile ? "File" : "Memory"),
           [s, output](test::ControlledHost& host) {
             host.AddImage(s.indexed ? test::IndexedPicture(640, 480)
                                     : test::ColourPicture(640, 480));
             return test::Save(host, test::SaveOptions(s.format, true), output).result;
           },
           false});
    }
  }
  return operations;
}

class CancelAtEveryReport : public testing::TestWithParam<Operation> {};

TEST_P(CancelAtEveryReport, EndsAsTheReportAllows) {
  const Operation& op = GetParam();
  std::vector<host::ProgressReport> all;
  {
    test::ControlledHost host;
    host.EnableProgress();
    ASSERT_EQ(op.run(host), ResultCode::RCOK);
    all = host.reports();
  }
  ASSERT_GE(all.size(), 4u) << "a long operation reports before, during and after";
  for (size_t k = 1; k <= all.size(); ++k) {
    const host::ProgressReport& at = all[k - 1];
    SCOPED_TRACE("cancel at report " + std::to_string(k) + ": " + at.message + " " +
                 std::to_string(at.current));
    test::ControlledHost host;
    host.EnableProgress();
    host.CancelAtReport(static_cast<int>(k));
    const ResultCode result = op.run(host);
    const std::vector<host::ProgressReport>& made = host.reports();
    if (at.current < 0) {
      // The opening and closing answers are ignored: the operation runs as before.
      EXPECT_EQ(result, ResultCode::RCOK);
      EXPECT_EQ(made.size(), all.size());
    } else if (at.message == "Quantize...") {
      // The reduction stops and fails; its own closing report follows, the save's does not.
      EXPECT_EQ(result, ResultCode::IERR);
      ASSERT_EQ(made.size(), k + 1);
      EXPECT_EQ(made.back().message, "Quantize...");
      EXPECT_EQ(made.back().current, -2);
    } else {
      // The rows stop at once; the closing report follows.
      EXPECT_EQ(result, ResultCode::USRA);
      ASSERT_EQ(made.size(), k + 1);
      EXPECT_EQ(made.back().message, at.message);
      EXPECT_EQ(made.back().current, -2);
    }
    const bool appended = op.appends && result == ResultCode::RCOK;
    EXPECT_EQ(host.imageCount(), op.appends ? (appended ? 1u : 0u) : 1u);
    EXPECT_EQ(host.livePixelBuffers(), appended ? 1u : 0u);
    EXPECT_EQ(host.liveMemBlocks(), host.output() != nullptr ? 1u : 0u);
    EXPECT_EQ(host.counters().unknownFrees, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(LongOperations, CancelAtEveryReport, testing::ValuesIn(Operations()),
                         [](const testing::TestParamInfo<Operation>& info) {
                           return info.param.name;
                         });

}  // namespace
