/*
 * Tells a module's kind from its first bytes and gives bounded random access to an opened file.
 * Open measures the file once; a reader tests each request against that size before it seeks and
 * reads.
 */
#include "host/module_file.h"

#include <cerrno>
#include <cstring>

#include "host/elf_segments.h"
#include "host/pe_image.h"

namespace host {

ModuleKind KindOfModule(const ReadAt& read) {
  unsigned char magic[4] = {};
  if (!read(0, magic, 2)) return ModuleKind::kOther;
  if (HasPeMagic(magic)) return ModuleKind::kPe;
  if (read(0, magic, 4) && HasElfMagic(magic)) return ModuleKind::kElf;
  return ModuleKind::kOther;
}

bool ModuleFile::Open(const std::string& path, std::string* error) {
  file_.reset(std::fopen(path.c_str(), "rb"));
  long end = -1;
  if (file_ && std::fseek(file_.get(), 0, SEEK_END) == 0) end = std::ftell(file_.get());
  if (end < 0) {
    *error = path + ": " + std::strerror(errno);
    // Closed only after the message is built, since closing may change errno.
    file_.reset();
    return false;
  }
  size_ = static_cast<uint64_t>(end);
  return true;
}

ReadAt ModuleFile::reader() const {
  // The reader keeps a pointer to this object, which must outlive it and stay in place.
  return [this](uint64_t offset, void* into, size_t bytes) {
    // Within the file, whose size a long holds.
    return offset <= size_ && bytes <= size_ - offset &&
           std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(into, 1, bytes, file_.get()) == bytes;
  };
}

}  // namespace host
