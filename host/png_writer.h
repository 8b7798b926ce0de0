// PNG files of images, for looking at results: the host's own encoding (the module writes no
// PNG). Available where the build found libpng.
#ifndef VORM_HOST_PNG_WRITER_H
#define VORM_HOST_PNG_WRITER_H

#include <string>

#include "boundary/image.h"

namespace host {

bool PngAvailable();

// Writes a 32-bit image as an 8-bit RGB PNG, or RGBA when any pixel is not opaque. False with
// *error set when the image is not 32-bit, the file cannot be written, or there is no libpng.
bool WritePng(const std::string& path, const Image& image, std::string* error);

}  // namespace host

#endif
