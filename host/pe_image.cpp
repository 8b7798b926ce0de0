/*
 * Parses PE headers through the caller's read function and maps addresses of the loaded image to
 * file offsets. Open has to succeed first, once per object: it appends to the directory and
 * section lists that the lookups use.
 */
#include "host/pe_image.h"

namespace host {

namespace {

constexpr uint32_t kPe32 = 0x10b, kPe32Plus = 0x20b;
constexpr size_t kSectionBytes = 40;

}  // namespace

bool HasPeMagic(const unsigned char* first) {
  return first[0] == 'M' && first[1] == 'Z';
}

bool PeImage::Open(const ReadAt& read, std::string* error) {
  unsigned char dos[64];
  if (!read(0, dos, sizeof dos) || !HasPeMagic(dos)) {
    *error = "not a PE file";
    return false;
  }
  auto malformed = [error] {
    *error = "malformed PE file";
    return false;
  };
  const uint64_t pe = Fields(dos, false).At(0x3C, 4);
  // The signature, the file header and the optional header's fields up to its directory count.
  unsigned char head[24 + 112];
  // These 26 bytes end just past the optional header's magic, which decides where the later fields
  // lie.
  if (!read(pe, head, 24 + 2) || head[0] != 'P' || head[1] != 'E' || head[2] != 0 || head[3] != 0)
    return malformed();
  Fields fields(head, false);
  const uint64_t magic = fields.At(24, 2);
  // The directory count is at 116 in PE32 and at 132 in PE32+, so the longer read, 136 bytes,
  // exactly fills head.
  const size_t countAt = magic == kPe32 ? 24 + 92 : 24 + 108;
  if ((magic != kPe32 && magic != kPe32Plus) || !read(pe, head, countAt + 4)) return malformed();
  const uint64_t sectionCount = fields.At(6, 2), optionalBytes = fields.At(20, 2);
  // A 32-bit count times 8 cannot overflow 64 bits, and the test against the 16-bit optional
  // header size bounds the loop that follows.
  const uint64_t directoryCount = fields.At(countAt, 4);
  // The directories lie within the optional header, the section table just past it.
  if ((countAt - 24 + 4) + directoryCount * 8 > optionalBytes) return malformed();
  const uint64_t directories = pe + countAt + 4, table = pe + 24 + optionalBytes;
  for (uint64_t i = 0; i < directoryCount; ++i) {
    unsigned char entry[8];
    if (!read(directories + i * 8, entry, sizeof entry)) return malformed();
    Fields directory(entry, false);
    directories_.push_back(
        {static_cast<uint32_t>(directory.At(0, 4)), static_cast<uint32_t>(directory.At(4, 4))});
  }
  for (uint64_t i = 0; i < sectionCount; ++i) {
    unsigned char entry[kSectionBytes];
    if (!read(table + i * kSectionBytes, entry, sizeof entry)) return malformed();
    Fields section(entry, false);
    sections_.push_back({static_cast<uint32_t>(section.At(12, 4)),
                         static_cast<uint32_t>(section.At(16, 4)),
                         static_cast<uint32_t>(section.At(20, 4))});
  }
  headerEnd_ = table + sectionCount * kSectionBytes;
  return true;
}

PeDirectory PeImage::Directory(uint32_t index) const {
  return index < directories_.size() ? directories_[index] : PeDirectory{0, 0};
}

bool PeImage::FileOffset(uint64_t address, uint64_t bytes, uint64_t* offset) const {
  for (const PeSection& section : sections_) {
    // The lower bound is tested first, so that the unsigned subtraction cannot wrap.
    if (address < section.address || address - section.address > section.rawBytes) continue;
    const uint64_t at = address - section.address;
    // For a section at address 0x1000 with 0x200 raw bytes at 0x400, address 0x1010 gives offset
    // 0x410, and a request for more than 0x1F0 bytes there fails rather than running on into
    // another section.
    if (bytes > section.rawBytes - at) return false;
    *offset = uint64_t{section.rawAt} + at;
    return true;
  }
  return false;
}

}  // namespace host
