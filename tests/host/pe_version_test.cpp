/*
 * Builds a small PE file in memory around a version resource and checks what the host's readers
 * make of it. Helpers nest version blocks and wrap them in headers and a resource tree, and a
 * bounds-checked callback serves the bytes to the reader. The tests read the file intact, with one
 * field damaged at a time, and cut at each shorter length. The damage cases address fields by
 * fixed offsets, so a change to the layout built here must be carried into those offsets too.
 */
#include "host/pe_version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/module_check.h"

namespace {

// Writes the low `width` bytes of `value` little-endian at `at`, first growing the string with
// zeros if the field ends past it. So 0x14C in two bytes becomes 4C 01.
void Put(std::string* bytes, size_t at, uint64_t value, size_t width) {
  if (bytes->size() < at + width) bytes->resize(at + width);
  for (size_t i = 0; i < width; ++i)
    (*bytes)[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// Widens each byte to one UTF-16LE unit with a zero high byte, without decoding UTF-8, and ends
// the text with a zero unit.
std::string Utf16(const std::string& text) {
  std::string units;
  for (char c : text) {
    units.push_back(c);
    units.push_back('\0');
  }
  return units + std::string(2, '\0');
}

// Rounds the size up to a multiple of 4 with zero bytes: 38 becomes 40, and 40 stays 40.
void Align(std::string* bytes) {
  bytes->resize((bytes->size() + 3) & ~size_t{3});
}

// A version block: its length, value length (units for text), type, key, value and children.
std::string VersionBlock(const std::string& key, const std::string& value, bool text,
                         const std::vector<std::string>& children = {}) {
  std::string block(6, '\0');
  block += Utf16(key);
  Align(&block);
  block += value;
  // Padding goes in before a child, not after it, so a block's own length leaves out the padding
  // that follows it. Alignment counted from the block's start holds in the file too, as children
  // start at multiples of 4 and the root lies at offset 600.
  for (const std::string& child : children) {
    Align(&block);
    block += child;
  }
  // The length is known only now that the children are in, so the six header bytes reserved at the
  // start are filled last.
  Put(&block, 0, block.size(), 2);
  // A text's length counts UTF-16 units with the terminator: "1.2.3" takes 12 bytes and is stored
  // as 6. Binary values count bytes, 52 for the fixed part.
  Put(&block, 2, text ? value.size() / 2 : value.size(), 2);
  Put(&block, 4, text ? 1 : 0, 2);
  return block;
}

std::string Fixed() {
  std::string fixed(52, '\0');
  Put(&fixed, 0, 0xFEEF04BD, 4);
  Put(&fixed, 8, 0x00010002, 4);   // 1.2
  Put(&fixed, 12, 0x00030004, 4);  // .3.4
  return fixed;
}

// Offsets in the file built below.
constexpr size_t kPe = 64, kOptional = kPe + 24, kSectionTable = kOptional + 224;
// The section lies at 0x200 in the file but at 0x1000 in memory, so a reader has to translate:
// address 0x1058 is file offset 600, where the version data starts.
constexpr size_t kResources = 0x200, kResourceAddress = 0x1000;
constexpr size_t kDataEntry = kResources + 72, kVersion = kResources + 88;

// A 32-bit DLL of one section, the resources: a tree of type 16, name 1 and language 0x409
// over the version data.
std::string PeFile(const std::string& version) {
  std::string file(kResources, '\0');
  file[0] = 'M';
  file[1] = 'Z';
  Put(&file, 0x3C, kPe, 4);
  std::memcpy(&file[kPe], "PE\0\0", 4);
  Put(&file, kPe + 4, 0x14C, 2);  // i386
  Put(&file, kPe + 6, 1, 2);      // one section
  Put(&file, kPe + 20, 224, 2);   // the optional header's size
  Put(&file, kOptional, 0x10B, 2);
  // 96 bytes of fields and 16 directories of 8 bytes make up the 224 bytes declared as the
  // optional header's size. The resource directory is the one at index 2.
  Put(&file, kOptional + 92, 16, 4);  // directories
  Put(&file, kOptional + 96 + 2 * 8, kResourceAddress, 4);
  // 88 is the 72 bytes of the three directories plus the 16 of the data entry; the version data
  // follows directly.
  Put(&file, kOptional + 96 + 2 * 8 + 4, 88 + version.size(), 4);
  std::memcpy(&file[kSectionTable], ".rsrc", 5);
  Put(&file, kSectionTable + 8, 88 + version.size(), 4);
  Put(&file, kSectionTable + 12, kResourceAddress, 4);
  Put(&file, kSectionTable + 16, 88 + version.size(), 4);
  Put(&file, kSectionTable + 20, kResources, 4);
  // Three directories of one numbered entry each, at 0, 24 and 48; the data entry at 72.
  const uint64_t entries[][2] = {{16, 0x80000000u | 24}, {1, 0x80000000u | 48}, {0x409, 72}};
  // Each directory is a 16-byte header, with the count of numbered entries at 14, and one 8-byte
  // entry. The high bit of an entry's second field marks a subdirectory, and the rest is an offset
  // from the start of the tree.
  for (size_t level = 0; level < 3; ++level) {
    const size_t at = kResources + 24 * level;
    Put(&file, at + 14, 1, 2);
    Put(&file, at + 16, entries[level][0], 4);
    Put(&file, at + 20, entries[level][1], 4);
  }
  // Unlike the offsets in the tree, the data entry holds an address in memory.
  Put(&file, kDataEntry, kResourceAddress + 88, 4);
  Put(&file, kDataEntry + 4, version.size(), 4);
  // Fills out the data entry's last 8 bytes with zeros, so that the version data lands exactly at
  // kVersion.
  file.resize(kVersion);
  return file + version;
}

std::string TheVersion() {
  auto text = [](const std::string& key, const std::string& value) {
    return VersionBlock(key, Utf16(value), true);
  };
  std::string table =
      VersionBlock("040904b0", "", true,
                   {text("FileDescription", "A module \xc3\xa9"), text("FileVersion", "1.2.3"),
                    text("OriginalFilename", "vorm.dll"), text("ProductName", "vorm"),
                    text("ProductVersion", "1.2.3")});
  // The language and code page pair matches the string table's key, "040904b0".
  std::string translation(4, '\0');
  Put(&translation, 0, 0x409, 2);
  Put(&translation, 2, 0x4B0, 2);
  return VersionBlock(
      "VS_VERSION_INFO", Fixed(), false,
      {VersionBlock("StringFileInfo", "", true, {table}),
       VersionBlock("VarFileInfo", "", true, {VersionBlock("Translation", translation, false)})});
}

// Serves reads from the first `length` bytes, which must not exceed the file's size. Testing the
// offset first keeps `length - offset` from wrapping. The file is captured by reference and must
// outlive the callback.
host::ReadAt Reader(const std::string& file, size_t length) {
  return [&file, length](uint64_t offset, void* into, size_t bytes) {
    if (offset > length || bytes > length - offset) return false;
    std::memcpy(into, file.data() + offset, bytes);
    return true;
  };
}

struct Read {
  bool found;
  host::PeVersion version;
  std::string error;
};

Read ReadVersion(const std::string& file) {
  Read read;
  read.found = host::ReadPeVersion(Reader(file, file.size()), &read.version, &read.error);
  return read;
}

TEST(PeVersion, TheTextsOfTheFirstStringTableAreRead) {
  Read read = ReadVersion(PeFile(TheVersion()));
  ASSERT_TRUE(read.found) << read.error;
  EXPECT_EQ(read.version.fixedFileVersion, "1.2.3.4");
  EXPECT_EQ(read.version.fileVersion, "1.2.3");
  EXPECT_EQ(read.version.productVersion, "1.2.3");
  EXPECT_EQ(read.version.originalFilename, "vorm.dll");
  EXPECT_EQ(read.version.productName, "vorm");
  // Each byte of the test's text stands for one UTF-16 unit: 0xC3 0xA9 are U+00C3 U+00A9.
  EXPECT_EQ(read.version.fileDescription, "A module \xc3\x83\xc2\xa9");
}

TEST(PeVersion, DamagedFilesAreRefused) {
  const std::string valid = PeFile(TheVersion());
  // The root's 6-byte header and its key of 16 units, terminator included, take 38 bytes, padded
  // to 40; the 52-byte fixed part then ends on a multiple of 4, so the first child follows without
  // padding.
  const size_t root = kVersion, fixedAt = kVersion + 40, firstChild = fixedAt + 52;
  struct Case {
    const char* name;
    size_t at;
    uint64_t value;
    size_t width;
    const char* error;
  };
  const Case cases[] = {
      {"no MZ", 0, 'X', 1, "not a PE file"},
      {"PE header past the end", 0x3C, 0xFFFFFFF0, 4, "malformed PE file"},
      {"no PE signature", kPe, 'Q', 1, "malformed PE file"},
      {"unknown optional header", kOptional, 0x30B, 2, "malformed PE file"},
      {"directories past the optional header", kOptional + 92, 1000, 4, "malformed PE file"},
      {"section table past the end", kPe + 6, 0xFFFF, 2, "malformed PE file"},
      {"resources past the end of the file", kOptional + 112, 0x7FFFFFF0, 4, "no version resource"},
      {"resources of no bytes", kOptional + 116, 0, 4, "no version resource"},
      {"section data past the end of the file", kSectionTable + 20, 0x7FFFFFF0, 4,
       "no version resource"},
      {"no version type", kResources + 16, 3, 4, "no version resource"},
      {"a subdirectory past the tree", kResources + 20, 0x8000FFF0, 4, "no version resource"},
      {"a language entry that is a directory", kResources + 48 + 20, 0x80000000u | 72, 4,
       "malformed version resource"},
      {"version data past the section", kDataEntry, 0x7FFFFFF0, 4, "malformed version resource"},
      {"a root longer than its data", root, 0xFFFF, 2, "malformed version resource"},
      {"a root shorter than its header", root, 4, 2, "malformed version resource"},
      {"another root key", root + 6, 'X', 1, "malformed version resource"},
      {"a fixed part past the root", root + 2, 0x8000, 2, "malformed version resource"},
      {"a fixed part cut short", root + 2, 40, 2, "malformed version resource"},
      {"no fixed signature", fixedAt, 0, 4, "malformed version resource"},
      {"a child of no bytes", firstChild, 0, 2, "malformed version resource"},
      {"a child longer than its parent", firstChild, 0xF000, 2, "malformed version resource"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that the error comes from that one field alone.
    std::string file = valid;
    Put(&file, c.at, c.value, c.width);
    Read read = ReadVersion(file);
    EXPECT_FALSE(read.found) << c.name;
    EXPECT_EQ(read.error, c.error) << c.name;
  }
}

TEST(PeVersion, EveryPrefixIsRefusedAndNoneIsWhole) {
  const std::string file = PeFile(TheVersion());
  // The version data runs to the end of the file, so even a cut of one byte takes away part of it.
  for (size_t length = 0; length < file.size(); ++length) {
    host::PeVersion version;
    std::string error;
    EXPECT_FALSE(host::ReadPeVersion(Reader(file, length), &version, &error)) << length;
    EXPECT_NE(error, "") << length;
    // Drops the reason left by the version reader before the string is passed on to the next
    // check.
    error.clear();
    // Two bytes show the kind; shorter files are left to the loader.
    EXPECT_EQ(host::ModuleFileWhole(Reader(file, length), length, &error), length < 2) << length;
  }
  std::string error;
  // The section's data ends exactly at the file's end, 512 + 88 + the version's size, so the full
  // length is the first to be accepted.
  EXPECT_TRUE(host::ModuleFileWhole(Reader(file, file.size()), file.size(), &error)) << error;
}

}  // namespace
