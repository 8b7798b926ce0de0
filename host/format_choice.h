// The format code a host puts in the context for a file: a host chooses it, the module does
// not detect it.
#ifndef VORM_HOST_FORMAT_CHOICE_H
#define VORM_HOST_FORMAT_CHOICE_H

#include <optional>
#include <string>

#include "boundary/codes.h"

namespace host {

// By the file name's extension: .pbm, .pgm, .ppm, .pnm (Netpbm) and .raw; empty otherwise.
std::optional<FormatCode> FormatForExtension(const std::string& path);

// By the extension, or else by the first bytes of the data: 'P' and a digit 1 to 6 is Netpbm,
// anything else RAW.
FormatCode FormatForFile(const std::string& path);

}  // namespace host

#endif
