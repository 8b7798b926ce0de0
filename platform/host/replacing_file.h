// A new file that takes the place of a target only once it is whole, as careful programs
// replace a file: created exclusively in the target's own folder (so that the final rename
// is atomic), with the target's mode and owner where it had one, flushed to disk and renamed
// over the target by Commit. Until then the target is untouched; a file never committed is
// removed.
#ifndef VORM_PLATFORM_REPLACING_FILE_H
#define VORM_PLATFORM_REPLACING_FILE_H

#include <cstddef>
#include <string>

namespace platform {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the new file unless it was committed.
  ~ReplacingFile();

  // Creates the new, empty file beside target ("DIR/.NAME.XXXXXX"). False with the system's
  // reason in *error when it cannot be made (no such folder, no permission, no space).
  bool Create(const std::string& target, std::string* error);

  // The new file's path, for writers that open it themselves; empty after Commit or Discard.
  const std::string& path() const { return path_; }

  // Appends bytes to the new file. False with the system's reason when the system takes them
  // not all (a write cut short is continued, so that a full disk is told as such); a stop
  // signal (platform/host/stop_signals.h) that interrupts the write ends it.
  bool Write(const void* data, size_t size, std::string* error);

  // Flushes the new file to disk and renames it over the target. False with the system's
  // reason when either fails; the target is then untouched and the new file removed.
  bool Commit(std::string* error);

  // Removes the new file; the target is untouched.
  void Discard();

 private:
  bool Close(std::string* error);

  std::string target_;
  std::string path_;
  int descriptor_ = -1;
  int forcedStopTicket_ = -1;  // the new file's place in platform::RemoveOnForcedStop
};

}  // namespace platform

#endif
