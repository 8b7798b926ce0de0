// A module file opened to be read as data: its headers, notes and resources, without loading it.
#ifndef VORM_HOST_MODULE_FILE_H
#define VORM_HOST_MODULE_FILE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/read_at.h"

namespace host {

enum class ModuleKind { kElf, kPe, kOther };

// The kind of module file by its first bytes.
ModuleKind KindOfModule(const ReadAt& read);

class ModuleFile {
 public:
  // False with *error set ("PATH: " and the system's reason) when the file cannot be opened or
  // measured.
  bool Open(const std::string& path, std::string* error);

  uint64_t size() const { return size_; }
  // Reads within the file only: a request past its end reads nothing.
  ReadAt reader() const;

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, std::fclose};
  uint64_t size_ = 0;
};

}  // namespace host

#endif
