// The rows of the host's image as the saves write them: red first, converted to the depth of
// the file, grey when asked, one row at a time with progress before each.
#ifndef VORM_PLUGIN_IMAGE_ROWS_H
#define VORM_PLUGIN_IMAGE_ROWS_H

#include <cstdint>

#include "boundary/codes.h"
#include "boundary/image.h"
#include "image/row_converter.h"
#include "plugin/progress.h"

// The palette of an indexed image, red first from now on, and grey when asked. The change is
// the host's image's and stays.
void PaletteRedFirst(PaletteBlock& block, bool grey);

// Prepares converter over the image's rows towards targetDepth bits; false when they cannot
// be converted: no pixels to read (a copy that could not be made), a size without a stride,
// or a depth without a conversion.
bool PrepareImageRows(const Image& image, uint32_t targetDepth, bool grey, RowConverter& converter);

// Every row of the image converted, each handed to write(row), which answers false when it
// could not store it: 'RCOK', 'IERR' when the rows cannot be converted, 'USRA' when the host
// cancels, 'WERR' when a row was not stored.
template <typename WriteRow>
ResultCode WriteImageRows(const Image& image, uint32_t targetDepth, bool grey,
                          RowProgress& progress, WriteRow write) {
  RowConverter converter;
  if (!PrepareImageRows(image, targetDepth, grey, converter)) return ResultCode::IERR;
  const auto height = static_cast<uint32_t>(image.height);
  for (uint32_t y = 0; y < height; ++y) {
    if (!progress.BeforeRow(y)) return ResultCode::USRA;
    const uint8_t* row = converter.Convert(static_cast<int32_t>(y));
    if (row == nullptr) return ResultCode::IERR;
    if (!write(row)) return ResultCode::WERR;
  }
  return ResultCode::RCOK;
}

#endif
