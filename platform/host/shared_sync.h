// Syncs to disk that the threads asking at the same moment share: on Linux one sync of a file
// system serves every file on it whose writer is waiting, so parallel jobs pay for one flush
// of the disk between them rather than one each.
#ifndef VORM_PLATFORM_SHARED_SYNC_H
#define VORM_PLATFORM_SHARED_SYNC_H

#include <string>

namespace platform {

// Brings the file (or folder) open as descriptor to disk with everything written to it before
// the call. False with the system's reason.
bool SyncToDisk(int descriptor, std::string* error);

}  // namespace platform

#endif
