// Syncs to disk of files and of the folders they were put in. The threads that sync the same
// folder at the same moment share one sync of it, so that the parallel jobs of a batch pay for
// one flush of their folder between them rather than one each.
#ifndef VORM_PLATFORM_SHARED_SYNC_H
#define VORM_PLATFORM_SHARED_SYNC_H

#include <string>

namespace platform {

// Brings the file open as descriptor to disk with everything written to it. False with the
// system's reason.
bool SyncToDisk(int descriptor, std::string* error);

// POSIX: brings the folder open as descriptor to disk, with every entry made in it before the
// call, in a sync shared with the callers that wait for it at the same moment. False with the
// system's reason.
bool SyncFolder(int descriptor, std::string* error);

}  // namespace platform

#endif
