#include "host/png_writer.h"

#include <cerrno>
#include <cstring>
#include <vector>

#if defined(VORM_HAVE_PNG)
#include <png.h>
#endif

namespace host {

#if defined(VORM_HAVE_PNG)

namespace {

struct Sink {
  std::FILE* file;
  int error = 0;  // errno of the write that failed
};

void WriteBytes(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, sink->file) != length) {
    sink->error = errno != 0 ? errno : EIO;
    png_error(png, "write");
  }
}

void Flush(png_structp) {}

// libpng's own handler prints the message; the caller reports the failure instead.
void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The PNG form of one image row, filled into out (indexed rows are written as they are).
void PngRow(const Image& image, const uint8_t* in, bool alpha, uint8_t* out) {
  const int step = image.depth / 8;
  for (int32_t x = 0; x < image.width; ++x, in += step) {
    // Pixels are blue, green, red (alpha); PNG rows red first.
    *out++ = in[2];
    *out++ = in[1];
    *out++ = in[0];
    if (alpha) *out++ = in[3];
  }
}

bool Opaque(const Image& image, uint32_t stride) {
  const auto* row = static_cast<const uint8_t*>(image.pixels);
  for (int32_t y = 0; y < image.height; ++y, row += stride) {
    for (int32_t x = 0; x < image.width; ++x) {
      if (row[4 * x + 3] != 255) return false;
    }
  }
  return true;
}

// The encoding itself, apart from anything with a destructor: libpng leaves by longjmp.
// Answers false on an error; *stopped tells a stop by the hook.
bool Encode(png_structp png, png_infop info, const Image& image, uint32_t stride, bool alpha,
            uint8_t* rowBuffer, const PngRowHook& beforeRow, bool* stopped) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  const bool indexed = image.depth <= 8;
  const int colourType = indexed ? PNG_COLOR_TYPE_PALETTE
                         : alpha ? PNG_COLOR_TYPE_RGBA
                                 : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), indexed ? image.depth : 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_color palette[256];
    const int entries = 1 << image.depth;
    for (int i = 0; i < entries; ++i) {
      const uint8_t* entry = image.paletteBlock.palette[i];
      palette[i] = png_color{entry[2], entry[1], entry[0]};
    }
    png_set_PLTE(png, info, palette, entries);
  }
  png_write_info(png, info);
  const auto* row = static_cast<const uint8_t*>(image.pixels);
  for (int32_t y = 0; y < image.height; ++y, row += stride) {
    if (!beforeRow(y)) {
      *stopped = true;
      return false;
    }
    if (indexed) {
      png_write_row(png, row);
    } else {
      PngRow(image, row, alpha, rowBuffer);
      png_write_row(png, rowBuffer);
    }
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool PngAvailable() {
  return true;
}

bool WritePng(std::FILE* file, const Image& image, const PngRowHook& beforeRow,
              std::string* error) {
  const int32_t depth = image.depth;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) {
    *error = "no PNG of " + std::to_string(depth) + "-bit pictures";
    return false;
  }
  std::optional<uint32_t> stride = image.Stride();
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || !stride) {
    *error = "empty image";
    return false;
  }
  const bool alpha = depth == 32 && !Opaque(image, *stride);
  std::vector<uint8_t> rowBuffer(size_t(image.width) * (alpha ? 4 : 3));
  Sink sink{file};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool stopped = false;
  bool ok = false;
  if (info != nullptr) {
    png_set_write_fn(png, &sink, WriteBytes, Flush);
    ok = Encode(png, info, image, *stride, alpha, rowBuffer.data(), beforeRow, &stopped);
  }
  png_destroy_write_struct(&png, &info);
  if (!ok) {
    *error = stopped      ? "interrupted"
             : sink.error ? std::strerror(sink.error)
                          : "the PNG encoder failed";
  }
  return ok;
}

#else

bool PngAvailable() {
  return false;
}

bool WritePng(std::FILE*, const Image&, const PngRowHook&, std::string* error) {
  *error = "this build writes no PNG (libpng was not found)";
  return false;
}

#endif

}  // namespace host
