// Behaviour that both stream kinds share runs over a file stream and a memory stream alike;
// where the kinds differ on purpose (line ends, writes past the end) each has its own case.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/vmem_stream.h"
#include "core/vstdio_file_stream.h"
#include "support/stream_fixture.h"

namespace {

using test::Bytes;

using test::Input;

test::StreamOver Over(Input input, const std::string& content) {
  return test::StreamOver(input, test::ToBytes(content));
}

// Each TEST_P of this suite runs once per stream kind, so its expectations must hold for both.
class BothKinds : public testing::TestWithParam<Input> {};

INSTANTIATE_TEST_SUITE_P(Streams, BothKinds, test::BothInputs(), test::InputTestName);

// Reading the last byte does not raise the end flag; only the read after it does. Even a seek that
// moves nowhere lowers the flag again.
TEST_P(BothKinds, ByteReadsMeetTheEnd) {
  test::StreamOver s = Over(GetParam(), "ab");
  EXPECT_FALSE(s->IsBad());
  EXPECT_EQ(s->Size(), 2u);
  EXPECT_EQ(s->GetByte(), 'a');
  EXPECT_EQ(s->GetByte(), 'b');
  EXPECT_FALSE(s->IsEof());
  s->GetByte();
  EXPECT_TRUE(s->IsEof());
  EXPECT_TRUE(s->Seek(0, kSeekCurrent));
  EXPECT_FALSE(s->IsEof()) << "a successful seek clears the end flag";
}

// The third item gets only one of its two bytes. That byte still reaches the buffer, as the five
// characters show, but it is not counted.
TEST_P(BothKinds, ReadCountsWholeItems) {
  test::StreamOver s = Over(GetParam(), "0123456789");
  char buffer[16] = {};
  ASSERT_TRUE(s->Seek(5, kSeekStart));
  EXPECT_EQ(s->Read(buffer, 2, 3), 2u) << "5 bytes left: two whole items of 2";
  EXPECT_EQ(std::string(buffer, 5), "56789");
  EXPECT_TRUE(s->IsEof());
}

// A read that is satisfied exactly does not look further, so the flag waits for the next read.
TEST_P(BothKinds, ReadEndingAtTheLastByteDoesNotSetTheEndFlag) {
  test::StreamOver s = Over(GetParam(), "abcd");
  char buffer[4];
  EXPECT_EQ(s->Read(buffer, 4, 1), 1u);
  EXPECT_FALSE(s->IsEof());
  EXPECT_EQ(s->Read(buffer, 1, 1), 0u);
  EXPECT_TRUE(s->IsEof());
}

// The buffer is filled with x beforehand to show that nothing was stored. Such a read also leaves
// the position and the end flag alone.
TEST_P(BothKinds, ZeroItemSizeOrCountReadsAndWritesNothing) {
  test::StreamOver s = Over(GetParam(), "abcd");
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(s->Read(buffer, 0, 4), 0u);
  EXPECT_EQ(s->Read(buffer, 4, 0), 0u);
  EXPECT_EQ(s->Tell(), 0);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_FALSE(s->IsEof());
}

// The 14 bytes are used up by values of 2, 4 and 8 bytes in turn, the first byte of each being its
// lowest.
TEST_P(BothKinds, MultiByteValuesAreLittleEndian) {
  test::StreamOver s =
      Over(GetParam(), std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E", 14));
  EXPECT_EQ(s->ReadU16(), 0x0201u);
  EXPECT_EQ(s->ReadU32(), 0x06050403u);
  EXPECT_EQ(s->ReadU64(), 0x0E0D0C0B0A090807ull);
}

// All eight bytes are reversed as one unit. Reversing two 4-byte halves separately would give
// 0x0506070801020304 instead.
TEST_P(BothKinds, BigEndianValuesAreReversedWhole) {
  test::StreamOver s = Over(GetParam(), std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  s->bigEndian = 1;
  EXPECT_EQ(s->ReadU64(), 0x0102030405060708ull);
}

TEST_P(BothKinds, SeekFromEachOrigin) {
  test::StreamOver s = Over(GetParam(), "0123456789");
  // Three back from 10 is index 7. Reading it moves to 8, and two back from there is 6.
  EXPECT_TRUE(s->Seek(-3, kSeekEnd));
  EXPECT_EQ(s->GetByte(), '7');
  EXPECT_TRUE(s->Seek(-2, kSeekCurrent));
  EXPECT_EQ(s->GetByte(), '6');
  EXPECT_TRUE(s->Seek(2, kSeekStart));
  EXPECT_EQ(s->Tell(), 2);
  EXPECT_FALSE(s->Seek(0, 3)) << "no such origin";
}

// The size given includes room for the terminating zero, so 4 yields three characters and the next
// call goes on within the same line. The line feed is kept, a last line without one is still
// returned, and only then does null follow.
TEST_P(BothKinds, LinesUpToTheBufferSize) {
  test::StreamOver s = Over(GetParam(), "abcdef\nxy");
  char line[8];
  ASSERT_NE(s->ReadLine(line, 4), nullptr);
  EXPECT_STREQ(line, "abc");
  ASSERT_NE(s->ReadLine(line, 8), nullptr);
  EXPECT_STREQ(line, "def\n");
  ASSERT_NE(s->ReadLine(line, 8), nullptr);
  EXPECT_STREQ(line, "xy");
  EXPECT_EQ(s->ReadLine(line, 8), nullptr);
}

// Only the line feed ends a line here; the carriage return before it is returned as part of the
// text.
TEST(StreamLines, FileStreamKeepsCarriageReturnAndLineFeed) {
  test::StreamOver s = Over(Input::kFile, "ab\r\ncd");
  char line[16];
  ASSERT_NE(s->ReadLine(line, 16), nullptr);
  EXPECT_STREQ(line, "ab\r\n");
  ASSERT_NE(s->ReadLine(line, 16), nullptr);
  EXPECT_STREQ(line, "cd");
}

// The first line end byte is kept in the text and a second one directly after it is swallowed,
// whichever two they are. An empty line made by a pair of line feeds therefore disappears, and of
// three line feeds the third comes back as a line of its own.
TEST(StreamLines, MemoryStreamTakesAnyPairOfLineEndBytesAsOne) {
  struct Case {
    const char* data;
    const char* first;
    const char* second;
  };
  for (Case c : {Case{"ab\r\ncd", "ab\r", "cd"}, Case{"ab\n\rcd", "ab\n", "cd"},
                 Case{"ab\r\rcd", "ab\r", "cd"}, Case{"ab\n\ncd", "ab\n", "cd"},
                 Case{"ab\ncd", "ab\n", "cd"}, Case{"ab\n\n\ncd", "ab\n", "\n"}}) {
    test::StreamOver s = Over(Input::kMemory, c.data);
    char line[16];
    ASSERT_NE(s->ReadLine(line, 16), nullptr) << c.data;
    EXPECT_STREQ(line, c.first);
    ASSERT_NE(s->ReadLine(line, 16), nullptr) << c.data;
    EXPECT_STREQ(line, c.second);
  }
}

// One byte has room for the terminating zero only, so nothing is returned and nothing is consumed.
TEST(StreamLines, MemoryLineIntoOneByteIsNull) {
  test::StreamOver s = Over(Input::kMemory, "ab\n");
  char line[1];
  EXPECT_EQ(s->ReadLine(line, 1), nullptr);
  EXPECT_EQ(s->Tell(), 0);
}

// Unlike a byte read, a line that takes the last byte raises the end flag at once.
TEST(StreamLines, MemoryLineEndingTheDataSetsTheEndFlag) {
  test::StreamOver s = Over(Input::kMemory, "ab\n");
  char line[16];
  ASSERT_NE(s->ReadLine(line, 16), nullptr);
  EXPECT_STREQ(line, "ab\n");
  EXPECT_TRUE(s->IsEof());
  EXPECT_EQ(s->ReadLine(line, 16), nullptr);
}

// Three bytes cannot fill a 4-byte value: the result is 0 and the flag is raised, but the bytes
// stay unread, so the next read still gets the first one.
TEST(MemoryReader, MultiByteReadShortOfDataLeavesThePosition) {
  test::StreamOver s = Over(Input::kMemory, "abc");
  EXPECT_EQ(s->ReadU32(), 0u);
  EXPECT_TRUE(s->IsEof());
  EXPECT_EQ(s->Tell(), 0);
  EXPECT_EQ(s->GetByte(), 'a');
}

// From position 2 the three refused targets are 5, -1 and -1, just outside the range of 0 to 4. A
// failed seek keeps the old position.
TEST(MemoryReader, SeekOutsideTheDataFailsAndChangesNothing) {
  test::StreamOver s = Over(Input::kMemory, "abcd");
  ASSERT_TRUE(s->Seek(2, kSeekStart));
  EXPECT_FALSE(s->Seek(1, kSeekEnd));
  EXPECT_FALSE(s->Seek(-1, kSeekStart));
  EXPECT_FALSE(s->Seek(-3, kSeekCurrent));
  EXPECT_EQ(s->Tell(), 2);
  EXPECT_TRUE(s->Seek(0, kSeekEnd)) << "the end itself is allowed";
}

// Cut to 32 bits, several of these offsets would look valid: 2^32 becomes 0, 2^32 - 1 becomes -1
// and -2^32 + 2 becomes 2. The two extreme values would overflow if simply added to a position.
TEST(MemoryReader, SeekOffsetsBeyondAnyBlockFailWithoutWrapping) {
  test::StreamOver s = Over(Input::kMemory, "abcd");
  ASSERT_TRUE(s->Seek(1, kSeekStart));
  for (int64_t offset :
       {int64_t{1} << 32, (int64_t{1} << 32) - 1, -(int64_t{1} << 32) + 2, INT64_MAX, INT64_MIN}) {
    for (int origin : {kSeekStart, kSeekCurrent, kSeekEnd}) {
      EXPECT_FALSE(s->Seek(offset, origin)) << offset << " from " << origin;
    }
  }
  EXPECT_EQ(s->Tell(), 1);
  EXPECT_EQ(s->GetByte(), 'b');
}

TEST(MemoryReader, NullBlockIsBad) {
  VMemStream stream(nullptr, 10);
  EXPECT_TRUE(stream.IsBad());
}

TEST(MemoryReader, WritesInsideTheHostBlockOnlyAndReportsWholeItems) {
  char block[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  VMemStream stream(block, 6);
  ASSERT_TRUE(stream.Seek(4, kSeekStart));
  // Two bytes are left in the block, so X and Y are stored and Z is dropped. The count returned is
  // the caller's only sign of it.
  EXPECT_EQ(stream.Write("XYZ", 1, 3), 2u);
  EXPECT_EQ(std::string(block, 6), "abcdXY");
  stream.PutByte('!');
  EXPECT_EQ(stream.Write("Q", 1, 1), 0u);
  EXPECT_EQ(std::string(block, 6), "abcdXY");
  EXPECT_FALSE(stream.HasError()) << "dropped bytes are not flagged";
  EXPECT_EQ(stream.Size(), 6u);
}

// Zero sizes select 65535 bytes for both the first block and each growth step. Filling the block
// exactly does not grow it; the next byte adds one step, giving 131070.
TEST(MemoryWriter, GrowsLinearlyFromDefaultSizes) {
  VMemStream writer(nullptr, nullptr, nullptr, 0, 0);
  EXPECT_FALSE(writer.IsBad());
  EXPECT_EQ(writer.capacity, 65535u);
  Bytes chunk(65535, 7);
  EXPECT_EQ(writer.Write(chunk.data(), 1, 65535), 65535u);
  EXPECT_EQ(writer.capacity, 65535u);
  writer.PutByte(8);
  EXPECT_EQ(writer.capacity, 131070u);
  EXPECT_EQ(writer.Size(), 65536u);
}

// One step would reach only 131070 bytes, so the block goes straight to the 200000 needed and is
// not rounded up to whole steps.
TEST(MemoryWriter, OneLargeWriteGrowsOnceByWhatItNeeds) {
  VMemStream writer(nullptr, nullptr, nullptr, 0, 0);
  Bytes big(200000);
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(writer.Write(big.data(), 1, 200000), 200000u);
  EXPECT_EQ(writer.capacity, 200000u);
  EXPECT_EQ(std::memcmp(writer.data, big.data(), big.size()), 0);
}

// The counters are globals because the functions handed to the writer receive only a size or a
// block. A test that uses them sets them to 0 first.
int hostAllocs = 0;
int hostFrees = 0;
void* HostAlloc(size_t size) {
  ++hostAllocs;
  return std::malloc(size);
}
void HostFree(void* block) {
  ++hostFrees;
  std::free(block);
}

// With a start and step of 4 bytes, 20 bytes pass through blocks of 4, 8, 12, 16 and 20. That
// makes five allocations and four releases of outgrown blocks.
TEST(MemoryWriter, WithoutReallocGrowsByAllocateCopyRelease) {
  hostAllocs = hostFrees = 0;
  {
    // The writer lives in an inner scope so that the release by its destructor can be counted
    // after it.
    VMemStream writer(HostAlloc, HostFree, nullptr, 4, 4);
    for (int i = 0; i < 20; ++i)
      writer.PutByte(static_cast<uint8_t>('a' + i));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(writer.data), writer.Size()),
              "abcdefghijklmnopqrst");
    EXPECT_EQ(hostAllocs, 5);
    EXPECT_EQ(hostFrees, 4);
  }
  EXPECT_EQ(hostFrees, 5) << "the writer releases its block";
}

// Seeking is limited by the 5 bytes written, not by the capacity of 16, so a gap can never open in
// the data.
TEST(MemoryWriter, SeekLimitsAndOverwriting) {
  VMemStream writer(nullptr, nullptr, nullptr, 16, 16);
  writer.PutString("hello");
  EXPECT_TRUE(writer.Seek(0, kSeekEnd));
  EXPECT_EQ(writer.Tell(), 5);
  EXPECT_FALSE(writer.Seek(1, kSeekEnd));
  EXPECT_FALSE(writer.Seek(-1, kSeekStart));
  ASSERT_TRUE(writer.Seek(1, kSeekStart));
  writer.Write("EL", 1, 2);
  EXPECT_EQ(writer.Size(), 5u) << "overwriting inside keeps the length";
  // The position is 3 after the overwrite, so these three bytes replace two and add one, taking
  // the length to 6.
  writer.Write("LOO", 1, 3);
  EXPECT_EQ(writer.Size(), 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(writer.data), 6), "hELLOO");
}

// The file serves as the reference for the memory writer. The long string forces the formatted
// text far past the 8-byte block, so growth is tested along with the formatting.
TEST(MemoryWriter, PrintfWritesWhatAFileGets) {
  std::string path = test::ScratchPath("printf.txt");
  std::string longText(1000, 'z');
  {
    // The scope closes the file, so its contents are complete before they are read back.
    VStdioFileStream file(path.c_str(), "wb");
    file.Printf("P%c\n%u %u\n", '6', 640u, 480u);
    file.Printf("%s|%d", longText.c_str(), -5);
  }
  VMemStream writer(nullptr, nullptr, nullptr, 8, 8);
  writer.Printf("P%c\n%u %u\n", '6', 640u, 480u);
  writer.Printf("%s|%d", longText.c_str(), -5);
  Bytes fromFile = test::ReadFile(path);
  EXPECT_EQ(Bytes(writer.data, writer.data + writer.Size()), fromFile);
}

// The byte order is looked up at each write, so it may change between values: the first goes out
// highest byte first, and 0x0A0B after the switch goes out as 0B 0A.
TEST(MemoryWriter, BigEndianValueLayout) {
  VMemStream writer(nullptr, nullptr, nullptr, 0, 0);
  writer.bigEndian = 1;
  EXPECT_EQ(writer.WriteU64(0x0102030405060708ull), 1u);
  writer.bigEndian = 0;
  writer.WriteU16(0x0A0B);
  EXPECT_EQ(Bytes(writer.data, writer.data + writer.Size()),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0x0B, 0x0A}));
}

void* FailingAlloc(size_t) {
  return nullptr;
}
int reallocCalls = 0;
int failReallocAt = 0;
// Fails only on the call numbered failReallocAt. The old block is left untouched then, as the
// standard realloc leaves it, so the writer must go on owning it.
void* CountingRealloc(void* block, size_t size) {
  return ++reallocCalls == failReallocAt ? nullptr : std::realloc(block, size);
}

// A writer without its first block reports the failure through HasError and not through IsBad.
// Writes then store nothing and there is no block to take.
TEST(MemoryWriter, FailedFirstBlockSetsFailedAndRefusesWrites) {
  VMemStream writer(FailingAlloc, std::free, nullptr, 0, 0);
  EXPECT_FALSE(writer.IsBad()) << "a writer is never bad";
  EXPECT_TRUE(writer.HasError());
  EXPECT_EQ(writer.Write("a", 1, 1), 0u);
  EXPECT_EQ(writer.Printf("%d", 5), 0);
  EXPECT_EQ(writer.TakeBlock(), nullptr);
  EXPECT_EQ(writer.Size(), 0u);
}

// The block goes from 4 to 8 bytes for the first six. Of the next four only two fit, and the
// second growth is made to fail. The error then sticks, while the eight stored bytes can still be
// taken.
TEST(MemoryWriter, FailedGrowthKeepsTheOldBlockAndItsLength) {
  reallocCalls = 0;
  failReallocAt = 2;
  VMemStream writer(std::malloc, std::free, CountingRealloc, 4, 4);
  writer.Write("abcdef", 1, 6);  // first growth succeeds
  EXPECT_FALSE(writer.HasError());
  EXPECT_EQ(writer.Write("ghij", 1, 4), 2u) << "second growth fails after two bytes fitted";
  EXPECT_TRUE(writer.HasError());
  EXPECT_EQ(writer.Size(), 8u) << "the bytes that fitted stay";
  EXPECT_EQ(writer.capacity, 8u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(writer.data), 8), "abcdefgh");
  EXPECT_EQ(writer.Write("k", 1, 1), 0u) << "later writes are refused";
  void* block = writer.TakeBlock();
  EXPECT_NE(block, nullptr);
  // The block came from malloc and belongs to the caller once taken.
  std::free(block);
}

// A capacity of 8 plus a step of 0xFFFFFFFF wraps to 7 in 32 bits, which would shrink the block
// under its data.
TEST(MemoryWriter, GrowthThatWouldWrapFailsWithoutLosingTheBlock) {
  VMemStream writer(nullptr, nullptr, nullptr, 8, 0xFFFFFFFF);
  writer.Write("12345678", 1, 8);
  EXPECT_EQ(writer.Write("9", 1, 1), 0u);
  EXPECT_TRUE(writer.HasError());
  EXPECT_EQ(writer.Size(), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(writer.data), 8), "12345678");
}

TEST(MemoryWriter, HugeItemCountsDoNotWrap) {
  VMemStream writer(nullptr, nullptr, nullptr, 16, 16);
  Bytes sixteen(16, 'x');
  writer.Write(sixteen.data(), 1, 16);
  // 0x10000 items of 0x10000 bytes is 2^32: zero in 32-bit arithmetic. The block is full, so
  // nothing is read from the source before the growth is refused.
  EXPECT_EQ(writer.Write(sixteen.data(), 0x10000, 0x10000), 0u);
  EXPECT_TRUE(writer.HasError());
  EXPECT_EQ(writer.Size(), 16u);
}

// The request is for 2^32 bytes, yet only the 10 that exist are copied, which is why a 10-byte
// buffer is enough. They fill no whole item, so the count is 0.
TEST(MemoryReader, HugeItemCountsDoNotWrap) {
  test::StreamOver s = Over(Input::kMemory, "0123456789");
  char buffer[10];
  EXPECT_EQ(s->Read(buffer, 0x10000, 0x10000), 0u);
  EXPECT_TRUE(s->IsEof());
  EXPECT_EQ(std::string(buffer, 10), "0123456789") << "the partial item is consumed";
}

// Taking the block passes ownership to the caller but keeps the length, which is needed to know
// how much was written. Close sets the length to 0, and the writer then starts a new block on the
// next write.
TEST(MemoryWriter, TakeBlockHandsOverAndCloseResets) {
  VMemStream writer(nullptr, nullptr, nullptr, 4, 4);
  writer.PutString("abc");
  void* block = writer.TakeBlock();
  EXPECT_EQ(writer.Size(), 3u) << "the length stays for the holder to read";
  EXPECT_EQ(std::string(static_cast<char*>(block), 3), "abc");
  std::free(block);
  writer.Close();
  EXPECT_EQ(writer.Size(), 0u);
  writer.PutString("de");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(writer.data), 2), "de");
}

TEST(FileStream, MissingFileIsBad) {
  // Mode rb never creates a file, so opening a missing one has to fail.
  VStdioFileStream stream(test::ScratchPath("missing/none.bin").c_str(), "rb");
  EXPECT_TRUE(stream.IsBad());
}

TEST(FileStream, SizeAndTimeOfTheOpenFile) {
  std::string path = test::ScratchPath("sized.bin");
  test::WriteFile(path, Bytes(1234, 1));
  VStdioFileStream stream(path.c_str(), "rb");
  EXPECT_EQ(stream.Size(), 1234u);
  // The exact time depends on when the test runs, so only a lower bound is checked.
  EXPECT_GT(stream.ModTime(), 1500000000u);
}

TEST(FileStream, PositionsPastTwoAndFourGiB) {
  // A sparse file of 5 GiB and 3 bytes, with a marker byte on each side of 2^31 and 2^32.
  const int64_t two = int64_t{1} << 31, four = int64_t{1} << 32, length = 5 * (four / 4) + 3;
  struct Marker {
    int64_t at;
    uint8_t byte;
  };
  const Marker markers[] = {
      {two - 1, 'a'}, {two, 'b'}, {four - 1, 'c'}, {four, 'd'}, {length - 1, 'e'}};
  std::vector<test::Piece> pieces;
  for (const Marker& m : markers)
    pieces.push_back({static_cast<uint64_t>(m.at), {m.byte}});
  const std::string path = test::ScratchPath("five-gib.bin");
  // A sparse file takes little disk space where the file system supports it, since only the marker
  // bytes are written as data.
  test::WriteSparseFile(path, static_cast<uint64_t>(length), pieces);

  VStdioFileStream stream(path.c_str(), "rb");
  ASSERT_FALSE(stream.IsBad()) << "a file past 4 GiB opens";
  EXPECT_EQ(stream.Size(), static_cast<uint64_t>(length));
  for (const Marker& m : markers) {
    ASSERT_TRUE(stream.Seek(m.at, kSeekStart)) << m.at;
    EXPECT_EQ(stream.Tell(), m.at);
    EXPECT_EQ(stream.GetByte(), m.byte) << m.at;
    // Reading the byte at 2^31 - 1 or 2^32 - 1 moves the position over the boundary, so the step
    // itself is checked too.
    EXPECT_EQ(stream.Tell(), m.at + 1);
  }
  // From the current position across both boundaries, backwards and forwards, and from the end.
  ASSERT_TRUE(stream.Seek(two, kSeekStart));
  ASSERT_TRUE(stream.Seek(four - two, kSeekCurrent));
  EXPECT_EQ(stream.GetByte(), 'd');
  // The position is 2^32 + 1 after the read, and moving back by 2^31 + 2 lands on 2^31 - 1, the
  // marker a.
  ASSERT_TRUE(stream.Seek(-(four - two) - 2, kSeekCurrent));
  EXPECT_EQ(stream.GetByte(), 'a');
  ASSERT_TRUE(stream.Seek(-1, kSeekEnd));
  EXPECT_EQ(stream.GetByte(), 'e');
  ASSERT_TRUE(stream.Seek(-(length - four), kSeekEnd));
  EXPECT_EQ(stream.Tell(), four);
  uint8_t bytes[2] = {};
  ASSERT_TRUE(stream.Seek(four - 1, kSeekStart));
  // A single read that spans 2^32 has to return the markers on both sides.
  EXPECT_EQ(stream.Read(bytes, 1, 2), 2u);
  EXPECT_EQ(std::string(bytes, bytes + 2), "cd");
}

TEST(FileStream, WritesAndSizeFlushesFirst) {
  std::string path = test::ScratchPath("written.bin");
  VStdioFileStream stream(path.c_str(), "wb");
  stream.PutString("abc");
  stream.PutByte('d');
  stream.WriteU32(0x01020304);
  // The 3 + 1 + 4 bytes may still wait in the buffer, so the size is right only if they are
  // written out first.
  EXPECT_EQ(stream.Size(), 8u);
  EXPECT_FALSE(stream.HasError());
  stream.Close();
  EXPECT_EQ(test::ReadFile(path), (Bytes{'a', 'b', 'c', 'd', 4, 3, 2, 1}));
}

TEST(FileStream, WritesOfManyBuffersLandWholeAndInOrder) {
  // Rows of an odd length, more of them than one buffer holds, then one write larger than the
  // buffer; written twice, the second time after the stream is opened again on the same path.
  Bytes expected;
  // Adding i / 251 keeps the pattern from repeating every 256 bytes, so a block that lands in the
  // wrong place shows up in the comparison.
  for (uint32_t i = 0; i < 700 * 1024; ++i)
    expected.push_back(static_cast<uint8_t>(i * 7 + i / 251));
  const std::string path = test::ScratchPath("buffers.bin");
  VStdioFileStream stream(path.c_str(), "wb");
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      // Mode wb empties the file, so the second pass must give the same contents and not twice the
      // length. The stream also has to start again with an empty buffer.
      ASSERT_TRUE(stream.Open(path.c_str(), "wb"));
    }
    // This gives 12 rows, 288012 bytes, and leaves 428788 bytes for the single large write.
    const size_t rows = 300 * 1024 / 24001;
    for (size_t row = 0; row < rows; ++row)
      EXPECT_EQ(stream.Write(expected.data() + row * 24001, 24001, 1), 1u);
    const size_t rest = expected.size() - rows * 24001;
    EXPECT_EQ(stream.Write(expected.data() + rows * 24001, 1, static_cast<uint32_t>(rest)), rest);
    EXPECT_EQ(stream.Size(), expected.size());
    stream.Close();
    EXPECT_EQ(test::ReadFile(path), expected) << "pass " << pass;
  }
}

// Whatever is still buffered must reach the file before a large write or a seek, or bytes would
// land out of order.
TEST(FileStream, WritesPastTheBufferKeepTheirPlace) {
  // Small writes, writes large enough to pass by the buffer, a seek back to overwrite a byte
  // and a seek to the end: every byte where Tell said it would go.
  Bytes large(100 * 1024);
  for (size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<uint8_t>(i * 13 + i / 509);
  const std::string path = test::ScratchPath("past_buffer.bin");
  VStdioFileStream stream(path.c_str(), "wb");
#if defined(_WIN32)
  EXPECT_EQ(stream.WholeWriteBytes(), 0u) << "the run-time's buffer takes every write";
#else
  EXPECT_GT(stream.WholeWriteBytes(), 0u);
  // The threshold must not exceed the 100 KiB written below, or that write would go through the
  // buffer and the case would test nothing new.
  EXPECT_LE(stream.WholeWriteBytes(), large.size());
#endif
  stream.PutString("ab");
  EXPECT_EQ(stream.Write(large.data(), 1, static_cast<uint32_t>(large.size())), large.size());
  // Tell has to count the two buffered bytes and the large block together: 2 + 102400.
  EXPECT_EQ(stream.Tell(), static_cast<int64_t>(2 + large.size()));
  stream.PutByte('c');
  // The c just written belongs at the end, so it has to be written out before the position moves
  // back.
  ASSERT_TRUE(stream.Seek(1, kSeekStart));
  stream.PutByte('X');
  ASSERT_TRUE(stream.Seek(0, kSeekEnd));
  // The same 102400 bytes, this time as 100 items of 1024, so the result counts items and not
  // bytes.
  EXPECT_EQ(stream.Write(large.data(), 1024, 100), 100u);
  EXPECT_EQ(stream.Tell(), static_cast<int64_t>(3 + 2 * large.size()));
  EXPECT_FALSE(stream.HasError());
  stream.Close();
  Bytes expected = {'a', 'X'};
  expected.insert(expected.end(), large.begin(), large.end());
  expected.push_back('c');
  expected.insert(expected.end(), large.begin(), large.end());
  EXPECT_EQ(test::ReadFile(path), expected);
}

// The value 0 means that no write size passes by the buffer. That holds for a memory writer and
// for a file opened only for reading.
TEST(FileStream, OnlyWrittenFilesTakeWholeWrites) {
  VMemStream memory(nullptr, nullptr, nullptr, 0, 0);
  EXPECT_EQ(memory.WholeWriteBytes(), 0u) << "a memory writer copies every write";
  const std::string path = test::ScratchPath("whole_writes.bin");
  { VStdioFileStream written(path.c_str(), "wb"); }
  VStdioFileStream read(path.c_str(), "rb");
  EXPECT_EQ(read.WholeWriteBytes(), 0u);
}

#if defined(__linux__)
TEST(FileStream, WholeWriteToAFullDiskFailsWithItsReason) {
  // On Linux every write to this device fails with ENOSPC, which stands in for a full disk.
  VStdioFileStream stream("/dev/full", "wb");
  ASSERT_FALSE(stream.IsBad());
  const Bytes large(256 * 1024, 7);
  // Successful calls do not reset errno, so it is cleared to make sure that the value seen below
  // comes from this write.
  errno = 0;
  // At 256 KiB the write goes past the buffer, so the failure shows in its own result and not at a
  // later flush.
  EXPECT_EQ(stream.Write(large.data(), 1024, 256), 0u);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_TRUE(stream.HasError());
  // Reopened, the stream starts without the error.
  ASSERT_TRUE(stream.Open("/dev/full", "wb"));
  EXPECT_FALSE(stream.HasError());
}
#endif

}  // namespace
