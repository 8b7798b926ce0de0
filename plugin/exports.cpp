// The five exported functions: the frame shared by the four file calls (thumbnail check, the
// stream, 'MISS'/'WERR' on a bad stream, dispatch on the format) and the format registration.
#include "boundary/exports.h"

#include <new>

#include "core/exceptions.h"
#include "plugin/codec.h"
#include "plugin/stream_holder.h"
#include "pnm/pnm_kind.h"

#if defined(_WIN32)
#define VORM_EXPORT extern "C"
#else
#define VORM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

struct FilterEntry {
  FormatCode format;
  int32_t a;
  int32_t b;
  const char* extension;
  const char* filter;
};

constexpr FilterEntry kFilters[] = {
    {FormatCode::PBM, 2, -1, "pbm", "|PBM - Portable Bitmap|*.pbm"},
    {FormatCode::PGM, 2, -1, "pgm", "|PGM - Portable Graymap|*.pgm"},
    {FormatCode::PPM, 2, -1, "ppm", "|PPM - Portable Pixelmap|*.ppm"},
    {FormatCode::RAW, 0, 0, "raw", "|RAW - Raw pixel format|*.raw"},
};

constexpr const char kModuleName[] = "vorm";

}  // namespace

VORM_EXPORT void GetFilterInfo(DescriptorFactory factory, core::ptr_array* list) {
  for (const FilterEntry& entry : kFilters) {
    // The two-byte magics the header reader accepts; RAW has none.
    FormatDescriptor* descriptor = factory(entry.format, entry.a, entry.b, PatternOf(entry.format),
                                           entry.extension, entry.filter, kModuleName);
    list->append(descriptor);
    // The mark goes through the pointer the factory gave for RAW, never through a null one.
    if (entry.format == FormatCode::RAW && descriptor != nullptr) {
      reinterpret_cast<uint8_t*>(descriptor)[kRawMarkOffset] = 1;
    }
  }
}

VORM_EXPORT ResultCode GetFileInfo(const char* path, LoadContext* context, pix::ImageInfo** info) {
  const Codec& codec = CodecFor(context->format);
  *info = codec.NewInfo();
  StreamHolder holder(path, *context, "rb");
  if (holder.stream().IsBad()) return ResultCode::MISS;
  return codec.FileInfo(holder.stream(), **info);
}

VORM_EXPORT ResultCode LoadImageData(const char* path, LoadContext* context,
                                     pix::BaseFormatDesc* options) {
  StreamHolder holder(path, *context, "rb");
  if (holder.stream().IsBad()) return ResultCode::MISS;
  return CodecFor(context->format).Load(holder.stream(), *context, options);
}

VORM_EXPORT ResultCode LoadImageThumbnail(const char* path, LoadContext* context) {
  if (context->thumbnailWanted == 0) return ResultCode::TMIS;
  StreamHolder holder(path, *context, "rb");
  if (holder.stream().IsBad()) return ResultCode::MISS;
  return CodecFor(context->format).Thumbnail(holder.stream(), *context);
}

VORM_EXPORT ResultCode SaveImageData(const char* path, LoadContext* context,
                                     pix::BaseFormatDesc* options) {
  StreamHolder holder(path, *context, "wb");
  if (holder.stream().IsBad()) return ResultCode::WERR;
  // Without options there is no format to write: refused like options of the wrong kind.
  if (options == nullptr) return ResultCode::BADA;
  return CodecFor(options->format).Save(holder.stream(), *context, options);
}

// The definitions match the pointer types that hosts call them through.
static_assert(std::is_same<decltype(&GetFilterInfo), GetFilterInfoFn>::value, "GetFilterInfo");
static_assert(std::is_same<decltype(&GetFileInfo), GetFileInfoFn>::value, "GetFileInfo");
static_assert(std::is_same<decltype(&LoadImageData), LoadImageDataFn>::value, "LoadImageData");
static_assert(std::is_same<decltype(&LoadImageThumbnail), LoadImageThumbnailFn>::value,
              "LoadImageThumbnail");
static_assert(std::is_same<decltype(&SaveImageData), SaveImageDataFn>::value, "SaveImageData");
