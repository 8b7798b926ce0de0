/*
 * Builds small ELF files in memory and checks which note the reader finds in them, or which error
 * it gives. ElfFile lays out the header, program header table and notes for any of four layouts;
 * Find runs the search over the bytes through a bounds-checked reader. The damage tests start from
 * a file known to be good and overwrite one field or cut the end off, so that a refusal can be
 * traced to that change. The last groups also bound how much is read.
 */
#include "host/elf_note.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The owner is held without its terminating zero, which ElfFile adds and counts; the description
// is raw bytes and may contain zeros.
struct Note {
  std::string owner;
  uint32_t type;
  std::string description;
};

struct Layout {
  const char* name;
  bool wide;  // ELF64
  bool bigEndian;
};

void Put(std::string* bytes, size_t at, uint64_t value, size_t width, bool bigEndian) {
  // Grows the file when the field ends past it, so fields can be written in order without sizing
  // the file first.
  if (bytes->size() < at + width) bytes->resize(at + width);
  for (size_t i = 0; i < width; ++i) {
    // Step i writes the i-th least significant byte. The value 1 in 4 bytes becomes 01 00 00 00 in
    // little-endian order, and in big-endian order the same byte lands at at + 3.
    size_t byte = bigEndian ? at + width - 1 - i : at + i;
    (*bytes)[byte] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
}

size_t Padded(size_t bytes, size_t align) {
  // Rounds up to a multiple of align: 5 bytes become 8 for an align of 4, and 8 stay 8.
  return (bytes + align - 1) / align * align;
}

// An ELF file of a header, a program header table (a loadable segment, then one note segment
// of each list, the first listed `copies` times over the same bytes) and the notes.
std::string ElfFile(const Layout& layout, const std::vector<std::vector<Note>>& segments,
                    size_t align = 4, size_t copies = 1) {
  // The sizes the ELF format fixes for the file header and one program header, by class.
  const size_t header = layout.wide ? 64 : 52, entry = layout.wide ? 56 : 32;
  const size_t width = layout.wide ? 8 : 4;
  // One loadable entry, copies entries for the first list and one for each further list: 1 +
  // copies + (size - 1). Two lists with 65533 copies give 65535, the largest number the 2-byte
  // e_phnum holds.
  const size_t entries = segments.empty() ? 1 : segments.size() + copies;
  std::string bytes(header, '\0');
  std::memcpy(&bytes[0],
              "\x7f"
              "ELF",
              4);
  bytes[4] = layout.wide ? 2 : 1;
  bytes[5] = layout.bigEndian ? 2 : 1;
  auto put = [&](size_t at, uint64_t value, size_t bytesWide) {
    Put(&bytes, at, value, bytesWide, layout.bigEndian);
  };
  put(layout.wide ? 32 : 28, header, width);  // e_phoff
  put(layout.wide ? 54 : 42, entry, 2);       // e_phentsize
  put(layout.wide ? 56 : 44, entries, 2);     // e_phnum
  size_t table = header, data = header + entry * entries;
  bytes.resize(data);
  put(table, 1, 4);  // PT_LOAD, ignored
  // Entry 0 is the loadable segment. The index runs on across the lists, since the first may take
  // several entries.
  size_t index = 1;
  for (size_t s = 0; s < segments.size(); ++s) {
    size_t start = data;
    for (const Note& note : segments[s]) {
      // The note header is three 4-byte words in both classes: owner size with its zero,
      // description size, type. The sizes are stored unpadded, so a reader has to do the rounding
      // itself.
      put(data, note.owner.size() + 1, 4);
      put(data + 4, note.description.size(), 4);
      put(data + 8, note.type, 4);
      // The resize supplies the zero padding, and the new end of the file is where the description
      // starts.
      bytes.resize(data + 12 + Padded(note.owner.size() + 1, align));
      std::memcpy(&bytes[data + 12], note.owner.c_str(), note.owner.size() + 1);
      data = bytes.size();
      bytes.resize(data + Padded(note.description.size(), align));
      std::memcpy(&bytes[data], note.description.data(), note.description.size());
      data = bytes.size();
    }
    // All copies point at the same note bytes, which makes a file claim far more note data than it
    // holds.
    for (size_t copy = 0; copy < (s == 0 ? copies : 1); ++copy, ++index) {
      size_t at = table + entry * index;
      put(at, 4, 4);  // PT_NOTE
      // Offset, file size and alignment of the segment. Their places differ by class because the
      // ELF64 entry has 8-byte fields and keeps its flags ahead of the offset.
      put(at + (layout.wide ? 8 : 4), start, width);
      put(at + (layout.wide ? 32 : 16), data - start, width);
      put(at + (layout.wide ? 48 : 28), align, width);
    }
  }
  return bytes;
}

host::ReadAt Reader(const std::string& file) {
  // Captures the file by reference, so the string has to outlive the reader.
  return [&file](uint64_t offset, void* into, size_t bytes) {
    // Subtracting after the first test avoids offset + bytes, which would wrap for offsets near
    // 2^64 such as those in the damage tests.
    if (offset > file.size() || bytes > file.size() - offset) return false;
    std::memcpy(into, file.data() + offset, bytes);
    return true;
  };
}

struct Found {
  bool found;
  std::string description;  // or the error
};

Found Find(const std::string& file, const char* owner = "vorm", uint32_t type = 1) {
  std::string description, error;
  bool found = host::FindElfNote(Reader(file), owner, type, &description, &error);
  // One text field carries either result, so a failed expectation prints the error.
  return {found, found ? description : error};
}

const Note kBuildId = {"GNU", 3, std::string(20, '\x5a')};
// The explicit length of 6 keeps the trailing zero in the description; built from the literal
// alone, the string would stop before it.
const Note kVersion = {"vorm", 1, std::string("1.2.3\0", 6)};
// Tests pick layouts by position: 0 is ELF32 and 1 is ELF64, both little-endian.
constexpr Layout kLayouts[] = {
    {"ELF32 little-endian", false, false},
    {"ELF64 little-endian", true, false},
    {"ELF32 big-endian", false, true},
    {"ELF64 big-endian", true, true},
};

TEST(ElfNote, FoundInEveryClassAndByteOrder) {
  // Behind a note of another owner and one of another type, in the second note segment.
  for (const Layout& layout : kLayouts) {
    std::string file = ElfFile(layout, {{kBuildId}, {{"vorm", 2, "other"}, kVersion}});
    Found result = Find(file);
    EXPECT_TRUE(result.found) << layout.name << ": " << result.description;
    EXPECT_EQ(result.description, kVersion.description) << layout.name;
  }
}

TEST(ElfNote, EightByteAlignedSegmentsPadToEight) {
  // A 5-byte owner pads to 8 either way; a 9-byte description pads to 12 or 16.
  std::string file = ElfFile(kLayouts[1], {{{"GNU", 5, "123456789"}, kVersion}}, 8);
  // The first note takes 12 + 8 + 16 = 36 bytes here. Padding to 4 would make it 12 + 4 + 12 = 28,
  // and the search for the second note would start 8 bytes too early.
  EXPECT_EQ(Find(file).description, kVersion.description);
}

TEST(ElfNote, OnlyTheOwnerAndTypeAskedForAreTaken) {
  struct Case {
    const char* name;
    std::vector<std::vector<Note>> segments;
  };
  const Case cases[] = {
      {"no note segment", {}},
      {"an empty note segment", {{}}},
      {"another owner", {{kBuildId, {"vorn", 1, "1.2.3"}}}},
      {"an owner that is a prefix", {{{"vor", 1, "1.2.3"}}}},
      {"an owner that starts with it", {{{"vormx", 1, "1.2.3"}}}},
      {"another type", {{{"vorm", 2, "1.2.3"}}}},
  };
  for (const Case& c : cases) {
    Found result = Find(ElfFile(kLayouts[1], c.segments));
    EXPECT_FALSE(result.found) << c.name;
    // These files are well formed, so the error has to say that the note is absent and not that
    // the file is malformed.
    EXPECT_EQ(result.description, "no note of vorm") << c.name;
  }
}

TEST(ElfNote, DamagedFilesAreRefused) {
  // Little-endian with one note segment. ELF32: the header, the table at 52 (the loadable
  // segment's entry, the note segment's at 84), the notes at 116. ELF64: the table at 64, the
  // note segment's entry at 120.
  const std::string valid[] = {ElfFile(kLayouts[0], {{kVersion}}),
                               ElfFile(kLayouts[1], {{kVersion}})};
  // Both files must work undamaged, or the refusals below would prove nothing.
  ASSERT_TRUE(Find(valid[0]).found);
  ASSERT_TRUE(Find(valid[1]).found);
  struct Case {
    const char* name;
    bool wide;
    size_t at;
    uint64_t value;
    size_t width;
    const char* error;
  };
  // The version note is 12 + 8 + 8 = 28 bytes, its 6-byte description padded to 8, so a
  // description size of 9 is the first that leaves the segment. The offsets close to 2^64 are
  // chosen so that adding a size wraps: 2^64 - 16 plus 28 gives 12, which would look like a place
  // inside the file.
  const Case cases[] = {
      {"magic number", false, 1, 'e', 1, "not an ELF file"},
      {"unknown class", false, 4, 3, 1, "not an ELF file"},
      {"unknown byte order", false, 5, 0, 1, "not an ELF file"},
      {"table past the end", false, 28, 0x7FFFFFF0, 4, "malformed ELF file"},
      {"table entries too short", false, 42, 8, 2, "malformed ELF file"},
      {"notes past the end", false, 84 + 4, 0xFFFFFF00, 4, "malformed ELF file"},
      {"notes running past the end", false, 84 + 16, 0x1000, 4, "malformed ELF file"},
      {"a note segment of 4 GiB", false, 84 + 16, 0xFFFFFFFF, 4,
       "malformed ELF file: note segments of more than 1 MiB"},
      {"owner longer than the segment", false, 116, 0xFFFFFFFF, 4, "malformed ELF file"},
      {"description longer than the segment", false, 116 + 4, 0xFFFFFFFF, 4, "malformed ELF file"},
      {"description one byte too long", false, 116 + 4, 9, 4, "malformed ELF file"},
      {"table ending past 2^64", true, 32, ~uint64_t{0} - 16, 8, "malformed ELF file"},
      {"notes at 2^64 - 16", true, 120 + 8, ~uint64_t{0} - 15, 8, "malformed ELF file"},
      {"a note segment of 2^64 - 1 bytes", true, 120 + 32, ~uint64_t{0}, 8,
       "malformed ELF file: note segments of more than 1 MiB"},
  };
  for (const Case& c : cases) {
    // The flag serves as the index: false takes the ELF32 file, true the ELF64 one.
    std::string file = valid[c.wide];
    Put(&file, c.at, c.value, c.width, false);
    Found result = Find(file);
    EXPECT_FALSE(result.found) << c.name;
    EXPECT_EQ(result.description, c.error) << c.name;
  }
}

TEST(ElfNote, NoteSegmentsAreReadUpToOneMiBInAll) {
  // 65533 program headers of one note segment, then the version's own: the reads are counted.
  struct Case {
    const char* name;
    size_t notes;  // empty notes of 16 bytes in the repeated segment
    bool found;
  };
  // An empty note is 12 bytes of header and a 1-byte owner padded to 4, so 16. In the first case
  // 65533 x 16 + 28 = 1048556 bytes stay just under the limit of 1048576, which shows that the sum
  // is what counts and not the number of segments.
  const Case cases[] = {
      {"segments of 16 bytes, 1 MiB in all", 1, true},
      {"segments of 64 KiB, 4 GiB in all", 4096, false},
      {"segments of 1 MiB, 64 GiB in all", 65536, false},
  };
  for (const Case& c : cases) {
    const std::vector<Note> filler(c.notes, Note{"", 2, ""});
    const std::string file = ElfFile(kLayouts[1], {filler, {kVersion}}, 4, 65533);
    uint64_t bytesRead = 0;
    host::ReadAt counted = [&](uint64_t offset, void* into, size_t bytes) {
      // Counts what is asked for before the read is tried, so reads that fail are included.
      bytesRead += bytes;
      return Reader(file)(offset, into, bytes);
    };
    std::string description, error;
    bool found = host::FindElfNote(counted, "vorm", 1, &description, &error);
    EXPECT_EQ(found, c.found) << c.name << ": " << error;
    if (!c.found) {
      EXPECT_EQ(error, "malformed ELF file: note segments of more than 1 MiB") << c.name;
    }
    // The file header (its first 16 bytes, then all 64), each table entry once, at most 1 MiB
    // of notes.
    EXPECT_LE(bytesRead, 16 + 64 + 65535 * 56 + (1 << 20)) << c.name;
  }
}

TEST(ElfNote, EveryShorterPrefixIsRefused) {
  for (const Layout& layout : kLayouts) {
    const std::string file = ElfFile(layout, {{kBuildId}, {kVersion}});
    ASSERT_TRUE(Find(file).found) << layout.name;
    // The version note comes last, so each cut loses part of something the headers announce. Even
    // one byte less, which is mere padding after the description, leaves the segment running past
    // the end.
    for (size_t length = 0; length < file.size(); ++length)
      EXPECT_FALSE(Find(file.substr(0, length)).found) << layout.name << ", " << length << " bytes";
  }
}

}  // namespace
