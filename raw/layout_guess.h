// The layout of a headerless file guessed from its length alone: common resolutions tried
// against the sample layouts the codec loads, the first exact fit winning and otherwise the
// nearest; lengths outside what the resolutions can give are taken as a square.
#ifndef VORM_RAW_LAYOUT_GUESS_H
#define VORM_RAW_LAYOUT_GUESS_H

#include <cstdint>

#include "boundary/format_records.h"

namespace pix {

// One candidate layout and how far its size is from the file length.
struct Diff {
  uint32_t difference;
  int32_t channels;
  int32_t bitsPerSample;
  int32_t tableIndex;
};

}  // namespace pix

// Writes width, height and the layout's channels and bitsPerSample. The caller presets the
// layout (3 channels of 8 bits): the square fallback leaves it as it is. A length of 0 or a
// null layout writes nothing.
void GuessRawLayout(uint32_t fileLength, int32_t* width, int32_t* height, pix::RAWDesc* layout);

#endif
