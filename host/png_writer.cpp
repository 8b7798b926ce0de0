/*
 * Encodes a 32-bit image through libpng where VORM_HAVE_PNG is defined, and otherwise answers
 * every request with an error. WritePng checks the image and scans its alpha before it opens the
 * file, because the scan decides between RGB and RGBA. Rows are then reordered one at a time into
 * a single buffer, and success and failure share the same cleanup at the end.
 */
#include "host/png_writer.h"

#include <cstdio>
#include <vector>

#if defined(VORM_HAVE_PNG)
#include <png.h>
#endif

namespace host {

#if defined(VORM_HAVE_PNG)

bool PngAvailable() {
  return true;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  if (image.depth != 32 || image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
    *error = "only 32-bit images with pixels go to PNG";
    return false;
  }
  const auto* pixels = static_cast<const uint8_t*>(image.pixels);
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  bool opaque = true;
  // The scan stops at the first pixel that is not opaque; only a fully opaque image is read to its
  // end.
  for (size_t i = 0; i < count && opaque; ++i)
    opaque = pixels[4 * i + 3] == 255;
  const int channels = opaque ? 3 : 4;

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = "cannot write the file";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Allocated before setjmp, so that a jump out of libpng skips no destructor. A row 5 pixels wide
  // takes 15 bytes as RGB and 20 as RGBA.
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * static_cast<size_t>(channels));
  // With no error handler given, libpng reports an error by jumping back here; setjmp then returns
  // nonzero, ok becomes false and control goes on to the cleanup.
  bool ok = info != nullptr && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < image.height; ++y) {
      // Image pixels are blue, green, red, alpha; PNG rows red first.
      const uint8_t* in = pixels + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4;
      for (int32_t x = 0; x < image.width; ++x) {
        uint8_t* out = &row[static_cast<size_t>(x) * static_cast<size_t>(channels)];
        out[0] = in[4 * x + 2];
        out[1] = in[4 * x + 1];
        out[2] = in[4 * x];
        if (!opaque) out[3] = in[4 * x + 3];
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  // fclose stands first so that the file is closed even after a failure. Its result counts because
  // buffered bytes may only be written now.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) *error = "cannot write the PNG file";
  return ok;
}

#else

bool PngAvailable() {
  return false;
}

bool WritePng(const std::string&, const Image&, std::string* error) {
  *error = "this build writes no PNG (libpng was not found)";
  return false;
}

#endif

}  // namespace host
