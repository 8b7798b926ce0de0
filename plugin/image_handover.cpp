#include "plugin/image_handover.h"

#include <memory>
#include <new>

#include "boundary/image.h"

ResultCode HandOverImage(LoadContext& context, int32_t width, int32_t height, int32_t depth,
                         HostPixels& pixels) {
  std::unique_ptr<Image> image(new (std::nothrow) Image(width, height, pixels.get(), 72.0, 72.0));
  if (!image) return ResultCode::OMEM;
  // Constructed at 32 bits; installing the same pixels at their own depth leaves them the host's:
  // rows padded to 4 bytes, red and blue where they are, the buffer adopted rather than copied.
  constexpr bool kAlignRows = true, kExchange = false, kCopy = false;
  image->InstallPixels(pixels.get(), nullptr, depth, width, height, kAlignRows, kExchange, kCopy);
  context.images.append(image.get());
  image.release();
  pixels.Release();
  return ResultCode::RCOK;
}
