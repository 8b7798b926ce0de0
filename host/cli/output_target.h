// Where a verb's output goes. A file (new or existing) is written as a new file beside it that
// replaces it only once it is whole, so a failed or interrupted save leaves the old file as it
// was; standard output ("-") receives the whole output at the end; a device or a pipe named
// as OUT is written as it stands, and never removed.
#ifndef VORM_HOST_CLI_OUTPUT_TARGET_H
#define VORM_HOST_CLI_OUTPUT_TARGET_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/host/replacing_file.h"

namespace cli {

class OutputTarget {
 public:
  // Checks out before anything is loaded and makes its new file, which Commit syncs to disk
  // unless sync is false. False with *error (the system's reason) when out is a folder, may not
  // be written, or no file can be made beside it.
  bool Open(const std::string& out, bool sync, std::string* error);

  // Whether the output goes to standard output; it is then written from memory.
  bool standardOutput() const { return standardOutput_; }

  // The path a writer that opens the output itself writes to (the module, the PNG encoder):
  // the new file, or OUT as it stands for a device or pipe. Empty for standard output.
  const std::string& path() const { return path_; }

  // Opens path() for writing, or gives standard output; null with *error when it cannot.
  std::FILE* OpenStream(std::string* error);
  // Closes what OpenStream gave (standard output is flushed); false with the system's reason.
  bool CloseStream(std::FILE* stream, std::string* error);

  // Writes a whole output held in memory.
  bool Write(const void* data, size_t size, std::string* error);

  // The output is whole: the new file takes OUT's place. False with the system's reason.
  bool Commit(std::string* error);

 private:
  bool standardOutput_ = false;
  std::string path_;
  platform::ReplacingFile file_;
  bool replacing_ = false;
  bool sync_ = true;
};

}  // namespace cli

#endif
