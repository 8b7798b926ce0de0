// The letters and meanings of the module's four-character codes, for people.
#ifndef VORM_HOST_CODE_NAMES_H
#define VORM_HOST_CODE_NAMES_H

#include <cstdint>
#include <string>

#include "boundary/codes.h"

namespace host {

// The letters of a code, most significant byte first, zero bytes and spaces dropped: "PBM",
// "RAW", "RCOK".
std::string CodeLetters(uint32_t code);
inline std::string CodeLetters(ResultCode code) {
  return CodeLetters(static_cast<uint32_t>(code));
}
inline std::string CodeLetters(FormatCode code) {
  return CodeLetters(static_cast<uint32_t>(code));
}

// "BADI: bad image data". For the codes of a file that could not be opened or written (MISS,
// WERR), a nonzero systemError (an errno value) adds the system's reason: "WERR: write error:
// No space left on device".
std::string Describe(ResultCode code, int systemError = 0);

}  // namespace host

#endif
