// The size of a thumbnail: the source fitted into the host's box, aspect ratio kept.
#ifndef VORM_THUMBNAIL_FIT_TO_BOX_H
#define VORM_THUMBNAIL_FIT_TO_BOX_H

#include <cstdint>

// width x height come in as the box and go out as the fitted size, which fills the box in at
// least one dimension and is never below 1 x 1 (400 x 300 in 100 x 100 gives 100 x 75).
// A source without pixels, which the flows refuse before fitting, gives 1 x 1.
void FitToBox(int32_t& width, int32_t& height, int32_t srcWidth, int32_t srcHeight);

#endif
