// A new file that takes the place of a target only once it is whole, as careful programs
// replace a file: made in the target's own folder (so that it is put in place atomically), with
// the target's mode and owner where it had one, flushed to disk and put in place by Commit,
// which then syncs the folder. Until then the target is untouched; a file never committed is
// removed. On Linux the new file has no name until Commit, so that nothing is left of it
// whatever ends the program; elsewhere, and on file systems without unnamed files, it is
// "DIR/.NAME.XXXXXX".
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

  // Creates the new, empty file that will replace target, or the file target's symbolic links
  // name. False with the system's reason in *error when it cannot be made (no such folder, no
  // permission, no space, a loop of links).
  bool Create(const std::string& target, std::string* error);

  // The path that writers open the new file by ("/proc/self/fd/N" for an unnamed one); empty
  // after Commit or Discard.
  const std::string& path() const { return path_; }

  // Appends bytes to the new file. False with the system's reason when the system takes them
  // not all (a write cut short is continued, so that a full disk is told as such); a stop
  // signal (platform/host/stop_signals.h) that interrupts the write ends it.
  bool Write(const void* data, size_t size, std::string* error);

  // Flushes the new file to disk, puts it in the target's place and syncs the folder; without
  // sync, only puts it in place, the system writing it to disk when it will. False with the
  // system's reason when a step fails; unless the folder's sync did, the target is then
  // untouched and the new file removed.
  bool Commit(std::string* error, bool sync = true);

  // Removes the new file; the target is untouched.
  void Discard();

 private:
  bool CreateUnnamed(int* reason);
  bool CreateNamed(int* reason);
  bool Place(std::string* error);
  bool PlaceUnnamed(std::string* error);
  bool CloseFile(std::string* error);

  std::string target_;  // the file replaced, its links followed
  std::string path_;    // what writers open
  bool named_ = false;  // whether path_ is the new file's name, to remove unless committed
  int descriptor_ = -1;
  int forcedStopTicket_ = -1;  // the named file's place in platform::RemoveOnForcedStop
};

}  // namespace platform

#endif
