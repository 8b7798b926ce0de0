// The rows of the host's image as the saves write them: red first, converted to the depth of
// the file, grey when asked.
#ifndef VORM_PLUGIN_IMAGE_ROWS_H
#define VORM_PLUGIN_IMAGE_ROWS_H

#include <cstdint>

#include "boundary/image.h"
#include "image/row_converter.h"

// The palette of an indexed image, red first from now on, and grey when asked. The change is
// the host's image's and stays.
void PaletteRedFirst(PaletteBlock& block, bool grey);

// Prepares converter over the image's rows towards targetDepth bits (none for a picture
// without pixels); false when they cannot be converted: no pixels to read (a copy that could
// not be made), a size without a stride, or a depth without a conversion.
bool PrepareImageRows(const Image& image, uint32_t targetDepth, bool grey, RowConverter& converter);

#endif
