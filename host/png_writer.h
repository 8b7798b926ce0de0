// PNG files of images, for looking at results: the host's own encoding (the module writes no
// PNG), the chunks written here and their data compressed by zlib, the same on every build.
#ifndef VORM_HOST_PNG_WRITER_H
#define VORM_HOST_PNG_WRITER_H

#include <cstdio>
#include <functional>
#include <string>

#include "boundary/image.h"

namespace host {

// Called before each row is encoded, with the row's number; false stops the encoding.
using PngRowHook = std::function<bool(int32_t row)>;

// Writes image to file as a PNG in the smallest form that holds it exactly: a 1-, 4- or 8-bit
// indexed picture as a palette image of its depth; a 24- or 32-bit one as 1-bit grey when
// every pixel is black or white, 8-bit grey when every pixel is grey, else RGB, with alpha
// (grey and alpha, RGBA) when any pixel is not opaque. False with *error set when the image is
// empty or of another depth, a write fails (the system's reason), or the hook stops it. The
// caller closes the file and checks that too.
bool WritePng(std::FILE* file, const Image& image, const PngRowHook& beforeRow, std::string* error);

}  // namespace host

#endif
