// The hand-over of a decoded image to the host: every load and thumbnail ends here.
#ifndef VORM_PLUGIN_IMAGE_HANDOVER_H
#define VORM_PLUGIN_IMAGE_HANDOVER_H

#include <cstdint>

#include "boundary/codes.h"
#include "boundary/load_context.h"
#include "callbacks/host_pixels.h"
#include "thumbnail/thumb_scaler.h"

// Appends an image of width x height pixels of depth bits (24 or 32) at 72 pixels per inch over
// the host's buffer to the host's list, which owns the image from then on; the buffer stays the
// host's (ownsPixels clear). 'RCOK', or 'OMEM' when the image record cannot be allocated. The
// buffer is released to the image only once the list holds it: after a failure, also when the
// list cannot grow (corelib_out_of_memory), pixels still holds it and gives it back.
ResultCode HandOverImage(LoadContext& context, int32_t width, int32_t height, int32_t depth,
                         HostPixels& pixels);

// The same for the thumbnail the scaler built, once its rows are in.
inline ResultCode HandOverThumbnail(LoadContext& context, ThumbScaler& scaler) {
  return HandOverImage(context, scaler.outWidth(), scaler.outHeight(), 32, scaler.Finish());
}

#endif
