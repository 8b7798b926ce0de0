// What every fuzz target does with one input, written against the module's exports so that
// the same bodies run inside libFuzzer (exports linked in) and as ordinary tests replaying the
// corpus through the loaded module on every target. A body returns normally when every check
// held and aborts the process with a message when one did not.
#ifndef VORM_FUZZ_FUZZ_TARGETS_H
#define VORM_FUZZ_FUZZ_TARGETS_H

#include <cstddef>
#include <cstdint>

#include "host/module.h"

namespace fuzz {

void FileInfoTarget(const host::Module& module, const uint8_t* data, size_t size);
void LoadTarget(const host::Module& module, const uint8_t* data, size_t size);
void ThumbnailTarget(const host::Module& module, const uint8_t* data, size_t size);
void RoundTripTarget(const host::Module& module, const uint8_t* data, size_t size);
void SaveTarget(const host::Module& module, const uint8_t* data, size_t size);

struct Target {
  const char* name;  // the corpus folder under fuzz/seeds and fuzz/regressions
  void (*run)(const host::Module& module, const uint8_t* data, size_t size);
};

inline constexpr Target kTargets[] = {
    {"file_info", FileInfoTarget},   {"load", LoadTarget}, {"thumbnail", ThumbnailTarget},
    {"round_trip", RoundTripTarget}, {"save", SaveTarget},
};

}  // namespace fuzz

#endif
