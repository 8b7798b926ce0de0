// PNG files of images, for looking at results: the host's own encoding (the module writes no
// PNG). Available where the build found libpng.
#ifndef VORM_HOST_PNG_WRITER_H
#define VORM_HOST_PNG_WRITER_H

#include <cstdio>
#include <functional>
#include <string>

#include "boundary/image.h"

namespace host {

bool PngAvailable();

// Called before each row is encoded, with the row's number; false stops the encoding.
using PngRowHook = std::function<bool(int32_t row)>;

// Writes image to file as a PNG of 8-bit samples: a 1-, 4- or 8-bit indexed picture as a
// palette image of its depth, a 24-bit one as RGB, a 32-bit one as RGB or, when any pixel is
// not opaque, RGBA. False with *error set when the image is empty or of another depth, a
// write fails (the system's reason), the hook stops it, or the build has no libpng. The
// caller closes the file and checks that too.
bool WritePng(std::FILE* file, const Image& image, const PngRowHook& beforeRow, std::string* error);

}  // namespace host

#endif
