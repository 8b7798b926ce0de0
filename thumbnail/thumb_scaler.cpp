#include "thumbnail/thumb_scaler.h"

#include <cstring>

#include "core/byte_counts.h"
#include "thumbnail/fit_to_box.h"
#include "thumbnail/float_rounding.h"
#include "thumbnail/resample_row.h"

ThumbScaler::ThumbScaler(const PixelCallbacks& host, int32_t boxWidth, int32_t boxHeight,
                         int32_t srcWidth, int32_t srcHeight, int32_t depth, bool keepAlpha,
                         const uint32_t* palette)
    : srcWidth_(srcWidth),
      srcHeight_(srcHeight),
      intake_(RowIntakeFor(depth == 32 && keepAlpha ? 320 : depth)),
      pixels_(host),
      palette_(palette) {
  // Without source pixels the fit would divide by zero.
  if (srcWidth < 1 || srcHeight < 1) return;
  if (intake_ == nullptr || (intake_->indexed && palette == nullptr)) return;
  outWidth_ = boxWidth;
  outHeight_ = boxHeight;
  FitToBox(outWidth_, outHeight_, srcWidth, srcHeight);
  if (srcWidth <= outWidth_ && srcHeight <= outHeight_) {
    // The source is not enlarged.
    outWidth_ = srcWidth;
    outHeight_ = srcHeight;
    passThrough_ = true;
  }
  const auto rowBytes = core::PackedRowBytes(srcWidth, 32);
  const auto outRowBytes = core::PackedRowBytes(outWidth_, 32);
  if (!rowBytes || !outRowBytes || !core::BufferBytes(*outRowBytes, outHeight_)) return;
  if (!pixels_.Allocate(outWidth_, outHeight_, 32)) return;
  rowBuffer_.TryReset(static_cast<size_t>(srcWidth));
  yStep_ = Rounded(static_cast<float>(static_cast<double>(srcHeight) / outHeight_));
}

bool ThumbScaler::WantRow() {
  // No row is wanted once the thumbnail has all its rows (rounding can leave the position
  // short of the next source row), or once the position reaches the source height: it is
  // then not converted to a row number, which it may not fit.
  const bool wanted = ready() && rowsOut_ < outHeight_ &&
                      static_cast<double>(yNext_) < srcHeight_ &&
                      rowsOffered_ == static_cast<int32_t>(yNext_);
  ++rowsOffered_;
  return wanted;
}

void ThumbScaler::PushRow(const uint8_t* row) {
  if (row == nullptr || !ready() || rowsOut_ >= outHeight_ || rowsOffered_ > srcHeight_) return;
  uint32_t* out = this->out() + static_cast<size_t>(rowsOut_) * static_cast<size_t>(outWidth_);
  if (passThrough_) {
    intake_->convert(row, srcWidth_, palette_, out);
  } else {
    intake_->convert(row, srcWidth_, palette_, rowBuffer_.get());
    ResampleRow(rowBuffer_.get(), srcWidth_, out, outWidth_);
  }
  ++rowsOut_;
  yNext_ = Rounded(yNext_ + yStep_);
}

HostPixels& ThumbScaler::Finish() {
  // Single-precision drift can carry the position to the source height before the last
  // thumbnail rows are taken (8373 rows into 8278 leave one): they repeat the last row.
  if (ready() && rowsOut_ > 0) {
    const size_t rowPixels = static_cast<size_t>(outWidth_);
    const uint32_t* last = out() + static_cast<size_t>(rowsOut_ - 1) * rowPixels;
    for (int32_t y = rowsOut_; y < outHeight_; ++y) {
      std::memcpy(out() + static_cast<size_t>(y) * rowPixels, last, rowPixels * sizeof(uint32_t));
    }
  }
  return pixels_;
}
