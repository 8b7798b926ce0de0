/*
 * Pins the growth rules and the failure behaviour of the core containers: the typed array, the
 * string and the pointer list. The tests read count, capacity and the buffer pointer directly,
 * since the exact capacities are part of what is checked. A full container grows by its growBy
 * step, or by one slot when that step is 0, while a string assignment that does not fit takes
 * exactly the length it needs. A refused index must report both itself and the count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/array.h"
#include "core/basic_string.h"
#include "core/ptr_array.h"

namespace {

// at(index) refuses the index with the exception that names it and the list's count.
template <typename List>
void ExpectOutOfRange(List& list, uint32_t index, uint32_t count) {
  try {
    list.at(index);
    // Reached when at() returns normally; without it a missing range check would pass unnoticed.
    FAIL() << "no exception";
  } catch (const core::corelib_out_of_range& e) {
    EXPECT_EQ(e.index, index);
    EXPECT_EQ(e.count, count);
  }
}

TEST(Array, FreshArrayOwnsSixtyFourSlots) {
  core::array<unsigned char> bytes;
  EXPECT_EQ(bytes.count, 0u);
  EXPECT_EQ(bytes.capacity, 64u);
  EXPECT_EQ(bytes.initialCapacity, 64u);
  EXPECT_EQ(bytes.growBy, 32u);
  EXPECT_NE(bytes.data, nullptr);
}

TEST(Array, AppendGrowsByGrowByWhenFull) {
  core::array<int> values;
  std::vector<uint32_t> capacities;
  // The 65th, 97th and 129th appends each find the array full, so 129 elements are the fewest that
  // show three growth steps of 32.
  for (int i = 0; i < 129; ++i) {
    values.append(i);
    if (capacities.empty() || capacities.back() != values.capacity) {
      capacities.push_back(values.capacity);
    }
  }
  EXPECT_EQ(capacities, (std::vector<uint32_t>{64, 96, 128, 160}));
  for (uint32_t i = 0; i < values.count; ++i)
    ASSERT_EQ(values.at(i), static_cast<int>(i));
}

TEST(Array, AppendWithGrowByZeroStillGrowsByOne) {
  // Two slots and a step of 0: the third, fourth and fifth appends each add one slot, which ends
  // at a capacity of 5.
  core::array<int> values(2, 0);
  for (int i = 0; i < 5; ++i)
    values.append(i);
  EXPECT_EQ(values.count, 5u);
  EXPECT_EQ(values.capacity, 5u);
  EXPECT_EQ(values.at(4), 4);
}

TEST(Array, ReserveCutsOrGrowsExactly) {
  struct Case {
    uint32_t reserve;
    uint32_t count;
    uint32_t capacity;
  };
  // Reserving 10 drops elements 10 to 19 but keeps the 64 slots. Reserving 100 gives exactly 100,
  // not a multiple of growBy, and reserving the present capacity changes nothing.
  for (Case c : {Case{10, 10, 64}, Case{100, 20, 100}, Case{64, 20, 64}}) {
    core::array<unsigned char> bytes;
    for (int i = 0; i < 20; ++i)
      bytes.append(static_cast<unsigned char>(i));
    bytes.reserve(c.reserve);
    EXPECT_EQ(bytes.count, c.count) << "reserve " << c.reserve;
    EXPECT_EQ(bytes.capacity, c.capacity) << "reserve " << c.reserve;
    // Index 9 is the last element that survives in all three cases.
    EXPECT_EQ(bytes.at(9), 9);
  }
}

TEST(Array, AtRefusesIndexAtCountWithIndexAndCount) {
  core::array<int> values;
  values.append(7);
  // Index 1 lies well inside the 64 slots, so the check has to be against the count and not the
  // capacity.
  ExpectOutOfRange(values, 1, 1);
  EXPECT_THROW(values[0xFFFFFFFF], core::corelib_error);
}

// Kept outside the test because the comparison is a plain function and has no other place to count
// its calls.
int calls = 0;
// The stored element comes first and the key second; 0 means a match, as with memcmp.
int CompareInts(const void* element, const void* key) {
  ++calls;
  return *static_cast<const int*>(element) == *static_cast<const int*>(key) ? 0 : 1;
}

TEST(Array, FindReturnsFirstMatchOrMinusOne) {
  core::array<int> values;
  int key = 5;
  calls = 0;
  EXPECT_EQ(values.find(&key, CompareInts), -1);
  EXPECT_EQ(calls, 0) << "an empty array calls nothing";
  for (int v : {1, 5, 5, 9})
    values.append(v);
  EXPECT_EQ(values.find(&key, CompareInts), 1);
  key = 4;
  EXPECT_EQ(values.find(&key, CompareInts), -1);
}

TEST(String, CountIncludesTheTerminatingZero) {
  core::basic_string fresh;
  // A fresh string counts no terminator, yet c_str() gives a readable empty text. After assigning
  // "" the count is 1, so count tells the two apart and length() does not.
  EXPECT_EQ(fresh.count, 0u);
  EXPECT_EQ(fresh.length(), 0u);
  EXPECT_STREQ(fresh.c_str(), "");

  core::basic_string empty;
  empty.assign("");
  EXPECT_EQ(empty.count, 1u);
  EXPECT_EQ(empty.length(), 0u);

  core::basic_string three("abc");
  EXPECT_EQ(three.count, 4u);
  EXPECT_EQ(three.capacity, 64u) << "fits the fresh buffer";
  EXPECT_STREQ(three.c_str(), "abc");
}

TEST(String, LongAssignmentReallocatesToExactLength) {
  core::basic_string text;
  std::string hundred(100, 'x');
  text.assign(hundred.c_str());
  // 100 characters and the terminating zero, with no spare room added.
  EXPECT_EQ(text.capacity, 101u);
  EXPECT_EQ(text.length(), 100u);
  EXPECT_EQ(std::string(text.c_str()), hundred);
  text.assign("short");
  EXPECT_EQ(text.capacity, 101u) << "the buffer never shrinks";
  EXPECT_STREQ(text.c_str(), "short");
}

TEST(String, AssignFromItsOwnBufferSurvivesGrowth) {
  core::basic_string text;
  ASSERT_EQ(text.capacity, 64u);
  // Fills the whole buffer without a terminator and without touching count, so the length has to
  // be passed to assign.
  for (int i = 0; i < 64; ++i)
    text.data[i] = static_cast<char>('A' + i % 26);
  std::string expected(text.data, 64);
  // All 64 bytes of the buffer, which must grow to 65 while they are read.
  text.assign(text.data, 64);
  EXPECT_EQ(text.capacity, 65u);
  EXPECT_EQ(std::string(text.c_str()), expected);
  // Source and destination now overlap by all but one byte with no reallocation: "BCD" moves to
  // the front of the buffer it is read from.
  text.assign(text.c_str() + 1, 3);
  EXPECT_EQ(std::string(text.c_str()), expected.substr(1, 3));
}

TEST(String, NullTextOnlyClearsTheFirstByte) {
  core::basic_string text("abc");
  text.assign(static_cast<const char*>(nullptr));
  // The count still covers "abc" and its zero, although the text now reads as empty.
  EXPECT_EQ(text.count, 4u);
  EXPECT_EQ(text.data[0], 0);
}

TEST(String, DetachHandsOverTheBuffer) {
  core::basic_string text("Portable Pixelmap");
  // The caller owns the buffer from here on and gives it back with the global operator delete.
  char* buffer = text.detach();
  EXPECT_STREQ(buffer, "Portable Pixelmap");
  EXPECT_EQ(text.data, nullptr);
  EXPECT_EQ(text.capacity, 0u);
  EXPECT_EQ(text.count, 0u);
  // With a count of 0 the length must be 0 too, not 0 - 1 wrapped round to the largest 32-bit
  // number.
  EXPECT_EQ(text.length(), 0u);
  ::operator delete(buffer);
}

TEST(PtrArray, AppendGrowsAFullListByGrowBy) {
  core::ptr_array list(4, 16);
  int items[21];
  // append returns the new count, so the first item gives 1.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(list.append(&items[i]), static_cast<uint32_t>(i + 1));
  EXPECT_EQ(list.capacity, 4u);
  list.append(&items[4]);
  // 4 + 16 = 20 slots; the 21st item then takes the list to 36.
  EXPECT_EQ(list.capacity, 20u);
  for (int i = 5; i < 21; ++i)
    list.append(&items[i]);
  EXPECT_EQ(list.capacity, 36u);
  for (uint32_t i = 0; i < 21; ++i)
    ASSERT_EQ(*list.at(i), &items[i]);
}

TEST(PtrArray, GrowByZeroStillStoresInsideCapacity) {
  core::ptr_array list(1, 0);
  int items[3];
  // The capacity goes 1, 2, 3, so each item is stored in a slot that exists.
  for (int& item : items)
    list.append(&item);
  EXPECT_EQ(list.count, 3u);
  EXPECT_EQ(list.capacity, 3u);
  EXPECT_EQ(*list.at(2), &items[2]);
}

TEST(PtrArray, GrowthThatWouldWrapThrowsAndLeavesTheListAsItWas) {
  // In 32 bits 2 + 0xFFFFFFFF wraps to 1, which would be a smaller block than the one in use.
  core::ptr_array list(2, 0xFFFFFFFF);
  int items[3];
  list.append(&items[0]);
  list.append(&items[1]);
  // The same address afterwards shows that the failed growth neither replaced nor moved the block.
  void** before = list.items;
  EXPECT_THROW(list.append(&items[2]), core::corelib_out_of_memory);
  EXPECT_EQ(list.items, before);
  EXPECT_EQ(list.count, 2u);
  EXPECT_EQ(list.capacity, 2u);
  EXPECT_EQ(*list.at(1), &items[1]);
}

TEST(PtrArray, AtOnAnEmptyListThrowsZeroZero) {
  core::ptr_array list(0, 8);
  ExpectOutOfRange(list, 0, 0);
}

}  // namespace
