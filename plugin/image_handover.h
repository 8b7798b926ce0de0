// Images built by the loaders and handed to the host's list.
#ifndef VORM_PLUGIN_IMAGE_HANDOVER_H
#define VORM_PLUGIN_IMAGE_HANDOVER_H

#include <memory>
#include <new>

#include "boundary/image.h"
#include "boundary/load_context.h"
#include "thumbnail/thumb_scaler.h"

// A 32-bit image of 72 pixels per inch over the host's buffer (which stays the host's); null
// when the record cannot be allocated.
inline std::unique_ptr<Image> NewHostImage(int32_t width, int32_t height, void* pixels) {
  return std::unique_ptr<Image>(new (std::nothrow) Image(width, height, pixels, 72.0, 72.0));
}

// The same at 24 or 32 bits per pixel: constructed, then the host's pixels installed at that
// depth (rows padded to 4 bytes, still the host's).
inline std::unique_ptr<Image> NewHostImage(int32_t width, int32_t height, int32_t depth,
                                           void* pixels) {
  std::unique_ptr<Image> image = NewHostImage(width, height, pixels);
  if (image) image->InstallPixels(pixels, nullptr, depth, width, height, true, false, false);
  return image;
}

// Appends the image to the host's list, which owns it from then on. When the list cannot grow
// (corelib_out_of_memory) the image is deleted on the way out.
inline void AppendImage(LoadContext& context, std::unique_ptr<Image> image) {
  context.images.append(image.get());
  image.release();
}

// Appends the thumbnail the scaler built ('RCOK'); 'OMEM' when the image record cannot be
// allocated. The pixels are taken only once the list holds the image: a failed append leaves
// them to the scaler, which gives them back.
inline ResultCode AppendThumbnail(LoadContext& context, ThumbScaler& scaler) {
  std::unique_ptr<Image> image =
      NewHostImage(scaler.outWidth(), scaler.outHeight(), scaler.pixels());
  if (!image) return ResultCode::OMEM;
  AppendImage(context, std::move(image));
  scaler.TakePixels();
  return ResultCode::RCOK;
}

#endif
