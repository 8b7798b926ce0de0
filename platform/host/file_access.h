// What a path names and whether it may be written, as a host program checks before it reads
// or replaces a file; standard streams in binary mode.
#ifndef VORM_PLATFORM_FILE_ACCESS_H
#define VORM_PLATFORM_FILE_ACCESS_H

#include <cstdio>
#include <string>

namespace platform {

enum class PathKind {
  kMissing,    // nothing of that name
  kRegular,    // a plain file
  kDirectory,  // a folder
  kOther,      // a device, a pipe, a socket
  kUnknown,    // the system cannot tell (a folder on the way that cannot be searched)
};

// What path names, symbolic links followed; for kMissing and kUnknown, *reason holds the
// system's words ("No such file or directory").
PathKind KindOf(const std::string& path, std::string* reason);

// The file that path names once its symbolic links are followed, each link relative to its
// own folder: path itself when it is no link, the target a dangling link would create. False
// with the system's reason for a chain of links too long to be no loop. Windows: path itself.
bool ResolveLinks(const std::string& path, std::string* resolved, std::string* reason);

// Whether this user may write to the existing file path; false with the system's reason.
bool MayWrite(const std::string& path, std::string* reason);

// Bytes written to or read from stream pass unchanged (Windows would turn line ends).
void SetBinaryMode(std::FILE* stream);

}  // namespace platform

#endif
