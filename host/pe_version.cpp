#include "host/pe_version.h"

#include <cstdio>
#include <vector>

#include "host/pe_image.h"

namespace host {

namespace {

constexpr uint64_t kVersionType = 16;  // RT_VERSION
constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr uint32_t kSubdirectory = 0x80000000u;

// The resource tree: directories of entries whose offsets count from the tree's start.
class ResourceTree {
 public:
  ResourceTree(const ReadAt& read, const PeImage& image, PeDirectory tree)
      : read_(read), image_(image), tree_(tree) {}

  // Reads `bytes` bytes at `offset` of the tree, which must hold them.
  bool Read(uint64_t offset, void* into, size_t bytes) const {
    uint64_t at = 0;
    return offset <= tree_.bytes && bytes <= tree_.bytes - offset &&
           image_.FileOffset(tree_.address + offset, bytes, &at) && read_(at, into, bytes);
  }

  // The target of the entry of `id` in the directory at `directory` (any entry when id is
  // negative), and whether it is a subdirectory.
  bool Entry(uint64_t directory, int64_t id, uint64_t* target, bool* subdirectory) const {
    unsigned char head[16];
    if (!Read(directory, head, sizeof head)) return false;
    Fields fields(head, false);
    const uint64_t named = fields.At(12, 2), numbered = fields.At(14, 2);
    // Named entries come first; a type's number is among the numbered ones.
    const uint64_t first = id < 0 ? 0 : named, end = id < 0 ? 1 : named + numbered;
    for (uint64_t i = first; i < end && i < named + numbered; ++i) {
      unsigned char entry[8];
      if (!Read(directory + 16 + 8 * i, entry, sizeof entry)) return false;
      Fields e(entry, false);
      if (id >= 0 && e.At(0, 4) != static_cast<uint64_t>(id)) continue;
      const uint64_t to = e.At(4, 4);
      *subdirectory = (to & kSubdirectory) != 0;
      *target = to & ~uint64_t{kSubdirectory};
      return true;
    }
    return false;
  }

 private:
  const ReadAt& read_;
  const PeImage& image_;
  PeDirectory tree_;
};

// One block of the version data: a length, a key, a value and child blocks, 4-byte aligned.
struct Block {
  size_t start = 0, end = 0;         // the block's bytes
  std::u16string key;                // without its terminating zero
  size_t value = 0, valueBytes = 0;  // the value's bytes
  size_t children = 0;               // the first child, aligned
};

size_t Aligned(size_t at) {
  return (at + 3) & ~size_t{3};
}

// The block at `at`, which must lie within [at, limit) of the data.
bool ParseBlock(const std::vector<unsigned char>& data, size_t at, size_t limit, Block* block) {
  if (limit > data.size() || at > limit || limit - at < 6) return false;
  Fields fields(data.data() + at, false);
  const size_t length = static_cast<size_t>(fields.At(0, 2));
  const size_t valueLength = static_cast<size_t>(fields.At(2, 2));
  const bool text = fields.At(4, 2) == 1;
  if (length < 6 || length > limit - at) return false;
  block->start = at;
  block->end = at + length;
  block->key.clear();
  size_t p = at + 6;
  for (;; p += 2) {
    if (block->end - p < 2) return false;
    const char16_t unit = static_cast<char16_t>(Fields(data.data() + p, false).At(0, 2));
    if (unit == 0) break;
    block->key.push_back(unit);
  }
  block->value = Aligned(p + 2);
  // A text value's length counts UTF-16 units.
  block->valueBytes = text ? 2 * valueLength : valueLength;
  if (block->value > block->end) block->value = block->end;
  if (block->valueBytes > block->end - block->value) {
    // Some writers count a text's bytes rather than its units: the block bounds it.
    if (!text) return false;
    block->valueBytes = block->end - block->value;
  }
  block->children = Aligned(block->value + block->valueBytes);
  return true;
}

// The child blocks of `parent`, to `each` in turn until it answers false; false when one is
// malformed or `each` answered false.
template <typename Each>
bool EachChild(const std::vector<unsigned char>& data, const Block& parent, Each each) {
  for (size_t at = parent.children; at < parent.end;) {
    Block child;
    if (!ParseBlock(data, at, parent.end, &child) || !each(child)) return false;
    at = Aligned(child.end);  // past the block, each at least 6 bytes long
  }
  return true;
}

void AppendUtf8(uint32_t code, std::string* text) {
  if (code < 0x80) {
    text->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    text->push_back(static_cast<char>(0xC0 | code >> 6));
    text->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    text->push_back(static_cast<char>(0xE0 | code >> 12));
    text->push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    text->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// A text value in UTF-8, up to its terminating zero; units outside the basic plane become
// U+FFFD.
std::string TextValue(const std::vector<unsigned char>& data, const Block& block) {
  std::string text;
  for (size_t p = block.value; p + 2 <= block.value + block.valueBytes; p += 2) {
    const uint32_t unit = static_cast<uint32_t>(Fields(data.data() + p, false).At(0, 2));
    if (unit == 0) break;
    AppendUtf8(unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit, &text);
  }
  return text;
}

std::string Numbers(uint64_t high, uint64_t low) {
  char text[48];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>(high >> 16),
                static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 16),
                static_cast<unsigned>(low & 0xFFFF));
  return text;
}

// The fixed part and the first string table of the version data.
bool ParseVersion(const std::vector<unsigned char>& data, PeVersion* version) {
  Block root;
  if (!ParseBlock(data, 0, data.size(), &root) || root.key != u"VS_VERSION_INFO" ||
      root.valueBytes < 52)
    return false;
  Fields fixed(data.data() + root.value, false);
  if (fixed.At(0, 4) != kFixedSignature) return false;
  version->fixedFileVersion = Numbers(fixed.At(8, 4), fixed.At(12, 4));
  const struct {
    const char16_t* key;
    std::string* text;
  } kTexts[] = {
      {u"FileVersion", &version->fileVersion},
      {u"ProductVersion", &version->productVersion},
      {u"FileDescription", &version->fileDescription},
      {u"OriginalFilename", &version->originalFilename},
      {u"ProductName", &version->productName},
  };
  bool tableSeen = false;
  return EachChild(data, root, [&](const Block& info) {
    if (info.key != u"StringFileInfo") return true;
    return EachChild(data, info, [&](const Block& table) {
      if (tableSeen) return true;
      tableSeen = true;
      return EachChild(data, table, [&](const Block& entry) {
        for (const auto& text : kTexts) {
          if (entry.key == text.key) *text.text = TextValue(data, entry);
        }
        return true;
      });
    });
  });
}

}  // namespace

bool ReadPeVersion(const ReadAt& read, PeVersion* version, std::string* error) {
  PeImage image;
  if (!image.Open(read, error)) return false;
  const PeDirectory tree = image.Directory(PeImage::kResourceDirectory);
  ResourceTree resources(read, image, tree);
  // Type, name, language: the first name and language of the version type.
  uint64_t at = 0;
  bool subdirectory = true;
  for (int64_t id : {static_cast<int64_t>(kVersionType), int64_t{-1}, int64_t{-1}}) {
    if (!subdirectory || !resources.Entry(at, id, &at, &subdirectory)) {
      *error = "no version resource";
      return false;
    }
  }
  // The data entry: the address and size of the version data.
  unsigned char entry[16];
  if (subdirectory || !resources.Read(at, entry, sizeof entry)) {
    *error = "malformed version resource";
    return false;
  }
  Fields fields(entry, false);
  const uint64_t address = fields.At(0, 4), bytes = fields.At(4, 4);
  uint64_t offset = 0;
  // A version block's length is a 16-bit number: more data is not read.
  std::vector<unsigned char> data(static_cast<size_t>(bytes < 0xFFFF ? bytes : 0xFFFF));
  if (!image.FileOffset(address, data.size(), &offset) || !read(offset, data.data(), data.size()) ||
      !ParseVersion(data, version)) {
    *error = "malformed version resource";
    return false;
  }
  return true;
}

}  // namespace host
