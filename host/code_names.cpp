/*
 * Turns four-character codes into text for people, using a fixed table to add a meaning to result
 * codes.
 */
#include "host/code_names.h"

#include <cstring>

namespace host {

std::string CodeLetters(uint32_t code) {
  std::string letters;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((code >> shift) & 0xFF);
    // 0x50424D20 gives "PBM": its last byte is a space and is dropped.
    if (c != 0 && c != ' ') letters += c;
  }
  return letters;
}

std::string Describe(ResultCode code, int systemError) {
  struct Entry {
    ResultCode code;
    const char* meaning;
  };
  static const Entry kMeanings[] = {
      {ResultCode::RCOK, "success"},
      {ResultCode::MISS, "the input could not be opened"},
      {ResultCode::BADI, "bad image data"},
      {ResultCode::OMEM, "out of memory"},
      {ResultCode::USRA, "cancelled"},
      {ResultCode::BADA, "bad arguments"},
      {ResultCode::IERR, "internal failure"},
      {ResultCode::WERR, "write error"},
      {ResultCode::TMIS, "no thumbnail asked for"},
  };
  const bool systemFailure = code == ResultCode::MISS || code == ResultCode::WERR;
  // Other codes ignore systemError, since a leftover errno would give a false reason.
  const std::string reason =
      systemFailure && systemError != 0 ? std::string(": ") + std::strerror(systemError) : "";
  for (const Entry& entry : kMeanings) {
    if (entry.code == code) return CodeLetters(code) + ": " + entry.meaning + reason;
  }
  // The reason is left out here because it is empty: both codes that can have one are in the
  // table.
  return CodeLetters(code) + ": unknown result";
}

}  // namespace host
