/*
 * Holds the window scanners for decimal samples and for P1 digits to hand-written cases. One case
 * list goes through the plain form and, where the processor allows it, the SSE2 form, so both must
 * give the same values and consume the same number of bytes. Some case texts are sized from
 * kWindowBytes, which puts numbers right at a window's end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/processor.h"
#include "pnm/sample_block.h"

namespace {

// The text padded with junk to the bytes a scan may read.
std::string Window(const std::string& text) {
  // An x is neither digit nor blank, so the padding adds no value and cannot complete a number
  // that ends the text. Longer text stays as it is.
  return text + std::string(kWindowReach > text.size() ? kWindowReach - text.size() : 0, 'x');
}

std::string Blanks(uint32_t count) {
  return std::string(count, ' ');
}

std::string Repeated(const std::string& text, uint32_t times) {
  std::string repeated;
  for (uint32_t i = 0; i < times; ++i)
    repeated += text;
  return repeated;
}

// The pointer borrows the string's buffer, so the string must outlive it; ExpectScans passes a
// named local, not a temporary.
const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

template <typename Value>
struct WindowCase {
  const char* name;
  std::string text;
  uint32_t count;
  std::vector<Value> values;
  long next;  // bytes consumed
};

// Each case's window scanned by every form this processor runs: the values taken and the bytes
// consumed.
template <typename Value>
void ExpectScans(const std::vector<WindowCase<Value>>& cases, WindowScanFn<Value> plain,
                 WindowScanFn<Value> sse2) {
  std::vector<WindowScanFn<Value>> forms = {plain};
  // Below this level the SSE2 form is not called, and only the plain one is checked.
  if (platform::ProbeProcessor() >= 3) forms.push_back(sse2);
  for (WindowScanFn<Value> scan : forms) {
    for (const WindowCase<Value>& c : cases) {
      const std::string window = Window(c.text);
      std::vector<Value> values(c.count, 0xEE);
      const uint8_t* next = nullptr;
      // The scan fills the count slots first, then resize cuts the vector to the number it
      // returned. A slot claimed but not written would still hold 0xEE and fail the comparison.
      values.resize(
          scan(Bytes(window), Bytes(window) + window.size(), values.data(), c.count, &next));
      EXPECT_EQ(values, c.values) << c.name;
      EXPECT_EQ(next - Bytes(window), c.next) << c.name;
    }
  }
}

TEST(ScanSampleWindows, TakeTheNumbersEachWindowHoldsWhole) {
  // A number is taken only when a blank follows it inside the window: "12 345x" gives 12 and
  // consumes 3 bytes. A window that gives no value consumes nothing, not even its leading blanks.
  ExpectScans<uint32_t>(
      {
          {"lengths up to five", "1 22 333 4444 55555 ", 100, {1, 22, 333, 4444, 55555}, 20},
          {"lengths six to eight",
           "666666 7777777 88888888 ",
           100,
           {666666, 7777777, 88888888},
           24},
          {"largest of eight digits", "99999999 0 ", 100, {99999999, 0}, 11},
          {"leading zeros", "0 00 0009 ", 100, {0, 0, 9}, 10},
          {"any blanks", "  \n5\t6\0017\x20", 100, {5, 6, 7}, 9},
          {"no more than asked", "1 2 3 4 ", 2, {1, 2}, 4},
          {"a number ended by another byte is left", "12 345x", 100, {12}, 3},
          {"junk in the blanks stops the window", "3 # 4 ", 100, {3}, 2},
          {"a high byte is no blank", "3 \xA0 4 ", 100, {3}, 2},
          {"nine digits are left to the bytes", "7 123456789 8 ", 100, {7}, 2},
          {"a number that does not start with a digit", "x1 ", 100, {}, 0},
          {"a number up to the last byte is not whole",
           Blanks(kWindowBytes - 1) + "1 ",
           100,
           {},
           0},
          {"the last byte ends a number",
           Blanks(kWindowBytes - 3) + "12 ",
           100,
           {12},
           kWindowBytes},
          {"blanks only", Blanks(kWindowReach), 100, {}, 0},
          {"windows one after another", Repeated("7 ", kWindowBytes) + "xxxxxxxx", 100,
           std::vector<uint32_t>(kWindowBytes, 7), 2 * kWindowBytes},
          {"the windows stop at the first that gives none",
           Repeated("7 ", kWindowBytes / 2) + "# 8 " + Blanks(kWindowBytes), 100,
           std::vector<uint32_t>(kWindowBytes / 2, 7), kWindowBytes},
      },
      ScanSampleWindowsPlain, ScanSampleWindowsSse2);
}

TEST(ScanBitmapWindows, TakeTheDigitsAmongBlanks) {
  std::string run;
  for (uint32_t i = 0; i < kWindowBytes; ++i)
    run.push_back(static_cast<char>('0' + i % 10));
  std::vector<uint8_t> runBlack;
  for (char digit : run)
    runBlack.push_back(digit != '0');
  std::vector<uint8_t> twoRunsBlack = runBlack;
  twoRunsBlack.insert(twoRunsBlack.end(), runBlack.begin(), runBlack.end());
  // A digit here needs no blank after it, and blanks behind the last one taken are not consumed:
  // "0 1\n2  x1" gives 0, 1, 1 and stops after 5 bytes.
  ExpectScans<uint8_t>(
      {
          {"a window of digits", run, kWindowBytes, runBlack, kWindowBytes},
          {"windows one after another", run + run, 2 * kWindowBytes, twoRunsBlack,
           2 * kWindowBytes},
          {"part of a window of digits", run, 10, {runBlack.begin(), runBlack.begin() + 10}, 10},
          {"blanks between", "0 1\n2  x1", kWindowBytes, {0, 1, 1}, 5},
          {"no more than asked", "1 0 1 1", 3, {1, 0, 1}, 5},
          {"junk first", "#1", kWindowBytes, {}, 0},
      },
      ScanBitmapWindowsPlain, ScanBitmapWindowsSse2);
}

}  // namespace
