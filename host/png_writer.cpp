#include "host/png_writer.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/png_form.h"

namespace host {

namespace {

// Compressed data goes out in IDAT chunks of at most this size.
constexpr size_t kChunkBytes = size_t(1) << 15;

void PutBigEndian32(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 24);
  out[1] = static_cast<uint8_t>(value >> 16);
  out[2] = static_cast<uint8_t>(value >> 8);
  out[3] = static_cast<uint8_t>(value);
}

// The file's chunks, each with its length and CRC; the first failed write keeps its reason.
class ChunkWriter {
 public:
  explicit ChunkWriter(std::FILE* file) : file_(file) {}

  bool Write(const void* data, size_t size) {
    // A short write need not set errno: cleared first, so that an older error is not reported.
    errno = 0;
    if (std::fwrite(data, 1, size, file_) == size) return true;
    reason_ = errno != 0 ? errno : EIO;
    return false;
  }

  bool Chunk(const char* type, const uint8_t* data, size_t size) {
    uint8_t head[8];
    PutBigEndian32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    // crc32 of a null buffer answers the initial value, not the CRC so far.
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    PutBigEndian32(tail, static_cast<uint32_t>(crc));
    return Write(head, sizeof head) && (size == 0 || Write(data, size)) && Write(tail, sizeof tail);
  }

  int reason() const { return reason_; }

 private:
  std::FILE* file_;
  int reason_ = 0;  // errno of the write that failed
};

// Each row with the filter that should compress best: for 8-bit samples, the one of the five
// whose bytes, read as signed, sum smallest in magnitude; none for palettes and packed bits,
// which compress better unfiltered.
class RowFilter {
 public:
  RowFilter(size_t rowBytes, size_t pixelBytes, bool adaptive)
      : rowBytes_(rowBytes),
        pixelBytes_(pixelBytes),
        filters_(adaptive ? 5 : 1),
        previous_(rowBytes),
        candidates_(size_t(filters_) * (rowBytes + 1)) {}

  // The filter byte and the filtered row, rowBytes + 1 bytes valid until the next call.
  const uint8_t* Filter(const uint8_t* row) {
    const uint8_t* best = nullptr;
    uint64_t bestSum = UINT64_MAX;
    for (int type = 0; type < filters_; ++type) {
      uint8_t* out = &candidates_[size_t(type) * (rowBytes_ + 1)];
      const uint64_t sum = Apply(type, row, out);
      if (sum < bestSum) {
        bestSum = sum;
        best = out;
      }
    }
    std::memcpy(previous_.data(), row, rowBytes_);
    return best;
  }

 private:
  static uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
  }

  uint64_t Apply(int type, const uint8_t* row, uint8_t* out) const {
    out[0] = static_cast<uint8_t>(type);
    uint64_t sum = 0;
    for (size_t i = 0; i < rowBytes_; ++i) {
      const int a = i >= pixelBytes_ ? row[i - pixelBytes_] : 0;
      const int b = previous_[i];
      const int c = i >= pixelBytes_ ? previous_[i - pixelBytes_] : 0;
      const int predicted = type == 1   ? a
                            : type == 2 ? b
                            : type == 3 ? (a + b) / 2
                            : type == 4 ? Paeth(a, b, c)
                                        : 0;
      const auto value = static_cast<uint8_t>(row[i] - predicted);
      out[i + 1] = value;
      sum += value < 128 ? value : 256u - value;
    }
    return sum;
  }

  size_t rowBytes_;
  size_t pixelBytes_;
  int filters_;
  std::vector<uint8_t> previous_;  // the row above, unfiltered (zero above the first)
  std::vector<uint8_t> candidates_;
};

// The deflate stream of the filtered rows, written out in IDAT chunks as its buffer fills.
class IdatStream {
 public:
  IdatStream(ChunkWriter& writer, int strategy) : writer_(writer), buffer_(kChunkBytes) {
    ready_ = deflateInit2(&zlib_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, strategy) == Z_OK;
    zlib_.next_out = buffer_.data();
    zlib_.avail_out = static_cast<uInt>(buffer_.size());
  }
  IdatStream(const IdatStream&) = delete;
  IdatStream& operator=(const IdatStream&) = delete;
  ~IdatStream() {
    if (ready_) deflateEnd(&zlib_);
  }

  bool ready() const { return ready_; }

  bool Add(const uint8_t* data, size_t size) { return Deflate(data, size, Z_NO_FLUSH); }

  // Ends the stream and writes what is left.
  bool Finish() {
    return Deflate(nullptr, 0, Z_FINISH) &&
           writer_.Chunk("IDAT", buffer_.data(), buffer_.size() - zlib_.avail_out);
  }

 private:
  bool Deflate(const uint8_t* data, size_t size, int flush) {
    // zlib takes input through a non-const pointer but does not write to it.
    zlib_.next_in = const_cast<Bytef*>(data);
    zlib_.avail_in = static_cast<uInt>(size);
    for (;;) {
      const int result = deflate(&zlib_, flush);
      if (result == Z_STREAM_ERROR) return false;
      if (zlib_.avail_out == 0) {
        if (!writer_.Chunk("IDAT", buffer_.data(), buffer_.size())) return false;
        zlib_.next_out = buffer_.data();
        zlib_.avail_out = static_cast<uInt>(buffer_.size());
      } else if (zlib_.avail_in == 0 && (flush != Z_FINISH || result == Z_STREAM_END)) {
        return true;
      }
    }
  }

  ChunkWriter& writer_;
  std::vector<uint8_t> buffer_;
  z_stream zlib_{};
  bool ready_ = false;
};

bool WriteHeader(ChunkWriter& writer, const Image& image, const PngForm& form) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uint8_t header[13] = {};
  PutBigEndian32(header, static_cast<uint32_t>(image.width));
  PutBigEndian32(header + 4, static_cast<uint32_t>(image.height));
  header[8] = form.bitDepth;
  header[9] = form.colourType;
  // Compression, filter method and interlacing: 0, the only or the plain one.
  if (!writer.Write(kSignature, sizeof kSignature) || !writer.Chunk("IHDR", header, 13)) {
    return false;
  }
  if (image.depth > 8) return true;
  const int entries = 1 << image.depth;
  uint8_t palette[256 * 3];
  for (int i = 0; i < entries; ++i) {
    const uint8_t* entry = image.paletteBlock.palette[i];
    palette[3 * i] = entry[2];
    palette[3 * i + 1] = entry[1];
    palette[3 * i + 2] = entry[0];
  }
  return writer.Chunk("PLTE", palette, size_t(entries) * 3);
}

}  // namespace

bool WritePng(std::FILE* file, const Image& image, const PngRowHook& beforeRow,
              std::string* error) {
  std::optional<uint32_t> stride = image.Stride();
  std::optional<PngForm> form;
  if (image.pixels != nullptr && image.width > 0 && image.height > 0 && stride) {
    form = ChoosePngForm(image, *stride);
    if (!form) {
      *error = "no PNG of " + std::to_string(image.depth) + "-bit pictures";
      return false;
    }
  }
  if (!form) {
    *error = "empty image";
    return false;
  }
  const size_t rowBytes = PngRowBytes(*form, image.width);
  const bool adaptive = form->bitDepth == 8 && form->colourType != 3;
  RowFilter filter(rowBytes, form->channels, adaptive);
  std::vector<uint8_t> row(rowBytes);
  ChunkWriter writer(file);
  IdatStream idat(writer, adaptive ? Z_FILTERED : Z_DEFAULT_STRATEGY);
  if (!idat.ready()) {
    *error = "out of memory";
    return false;
  }
  bool ok = WriteHeader(writer, image, *form);
  const auto* in = static_cast<const uint8_t*>(image.pixels);
  for (int32_t y = 0; ok && y < image.height; ++y, in += *stride) {
    if (!beforeRow(y)) {
      *error = "interrupted";
      return false;
    }
    PackPngRow(*form, image, in, row.data());
    ok = idat.Add(filter.Filter(row.data()), rowBytes + 1);
  }
  ok = ok && idat.Finish() && writer.Chunk("IEND", nullptr, 0);
  if (!ok)
    *error = writer.reason() != 0 ? std::strerror(writer.reason()) : "the PNG encoder failed";
  return ok;
}

}  // namespace host
