// ThumbScaler: builds a thumbnail while the source is decoded, one row at a time. It fits the
// source into the host's box, obtains the thumbnail pixels from the host, picks whole source
// rows (one per thumbnail row), converts each picked row to 32-bit pixels and narrows it with
// ResampleRow, or copies it when the source already fits the box.
//
// A driver walks the source rows from the top, asks WantRow for every one of them, pushes the
// rows it answered true for, and finishes the thumbnail after the last row. The scaler is
// destroyed on every path; it gives back through FreePixels whatever pixels it still holds.
#ifndef VORM_THUMBNAIL_THUMB_SCALER_H
#define VORM_THUMBNAIL_THUMB_SCALER_H

#include <cstdint>

#include "callbacks/host_pixels.h"
#include "core/allocate.h"
#include "thumbnail/row_intake.h"

class ThumbScaler {
 public:
  // srcWidth x srcHeight source pixels pushed as rows of the given depth (1, 8, 24 or 32;
  // 32 with keepAlpha keeps the fourth byte as alpha). palette: 256 entries for depths 1 and
  // 8, else unused. The scaler is ready when it holds both the thumbnail pixels (AllocPixels)
  // and its row buffer; otherwise it holds nothing and takes no rows, and the flow answers
  // 'OMEM'. That happens when the host or the heap has no memory, and before anything is
  // asked for when either buffer would not fit below 2^31 bytes. A source without pixels
  // (width or height below 1) also leaves it unready; the flows answer 'BADI' for one before
  // constructing a scaler.
  ThumbScaler(const PixelCallbacks& host, int32_t boxWidth, int32_t boxHeight, int32_t srcWidth,
              int32_t srcHeight, int32_t depth, bool keepAlpha, const uint32_t* palette);
  ThumbScaler(const ThumbScaler&) = delete;
  ThumbScaler& operator=(const ThumbScaler&) = delete;

  bool ready() const { return pixels_ && rowBuffer_; }
  bool passThrough() const { return passThrough_; }
  int32_t outWidth() const { return outWidth_; }
  int32_t outHeight() const { return outHeight_; }

  // Asked once for every source row, in order from the top: whether the thumbnail takes it.
  // No row is wanted once every thumbnail row is written.
  bool WantRow();
  // The row WantRow just answered true for, in the source depth: writes the next thumbnail
  // row. Null rows, rows past the thumbnail's height or past the source are ignored.
  void PushRow(const uint8_t* row);
  // After the last source row: the thumbnail, outWidth x outHeight pixels of 4 bytes (blue,
  // green, red, alpha), rows top first without padding, held until an image takes them
  // (Release); null in a scaler that is not ready.
  HostPixels& Finish();

 private:
  uint32_t* out() const { return static_cast<uint32_t*>(pixels_.get()); }

  bool passThrough_ = false;
  int32_t outWidth_ = 0;
  int32_t outHeight_ = 0;
  int32_t srcWidth_;
  int32_t srcHeight_;
  const RowIntake* intake_;  // the conversion of the depth code
  int32_t rowsOut_ = 0;
  int64_t rowsOffered_ = 0;
  float yStep_ = 1;
  float yNext_ = 0;    // source row position of the next thumbnail row
  HostPixels pixels_;  // the thumbnail's, from the host
  const uint32_t* palette_;
  core::scoped_buffer<uint32_t> rowBuffer_;  // the converted row before it is narrowed
};

#endif
