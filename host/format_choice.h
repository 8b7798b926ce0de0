// The formats of the reference host's files and the format code it puts in the context for
// an input: a host chooses it, the module does not detect it.
#ifndef VORM_HOST_FORMAT_CHOICE_H
#define VORM_HOST_FORMAT_CHOICE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "boundary/codes.h"

namespace host {

// A format the host knows by name and file extension.
struct FileFormat {
  const char* name;   // "pbm", also the extension of its files
  bool png;           // written by the host itself, not through the module
  FormatCode format;  // the module's code, when not png
};

// pbm, pgm, ppm, pnm (PPM) and raw, read and written by the module; png, written by the host.
// Empty for any other name.
std::optional<FileFormat> FormatNamed(const std::string& name);

// The lower-case extension of path ("PPM" in "a/b.PPM" gives "ppm"); empty when it has none.
std::string ExtensionOf(const std::string& path);

// The module's format for path's extension: .pbm, .pgm, .ppm, .pnm and .raw; empty otherwise.
std::optional<FormatCode> FormatForExtension(const std::string& path);

// The format of an input whose data begins with head: Netpbm by the magic P1 to P6 (the code
// of the magic's kind), else RAW when raw is set (the file is named .raw, or the user says it
// is RAW), else none. A RAW file has no signature, so nothing else can tell it.
std::optional<FormatCode> FormatForInput(const uint8_t* head, size_t size, bool raw);

// Whether head begins with a Netpbm magic.
bool StartsAsNetpbm(const uint8_t* head, size_t size);

}  // namespace host

#endif
