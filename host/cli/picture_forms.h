// Forms the host gives a loaded picture before the module saves it, made in place over the
// picture's own buffer (each form's rows are no longer than the 24- or 32-bit rows they come
// from, so every row is written where rows already read lay).
#ifndef VORM_HOST_CLI_PICTURE_FORMS_H
#define VORM_HOST_CLI_PICTURE_FORMS_H

#include "boundary/image.h"

namespace cli {

// A 32-bit picture becomes 24-bit, alpha dropped: RAW output of it then holds 3 bytes per
// pixel, which reads back as it was written. Other depths are left as they are.
// False when a stop signal ended the work (the picture is then not to be used).
bool DropAlpha(Image& image);

// A 24- or 32-bit picture becomes an 8-bit indexed one over a palette of 256 greys, each pixel
// the grey (77 red + 150 green + 29 blue) div 256 of its colour, so that the module's
// reduction of indexed pictures dithers it against pure black and white. Other depths are
// left as they are. False when a stop signal ended the work.
bool MakeGreyIndexed(Image& image);

}  // namespace cli

#endif
