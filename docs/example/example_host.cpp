// A small complete host of the vorm module, the one the hosting guide (docs/hosting.md) walks
// through. It loads the module by path, registers the formats, and drives the four file calls
// on one Netpbm file: information, a full load, a thumbnail, and saves to memory and to a file.
// Usage: example_host MODULE FILE OUTDIR. It checks what it gets and exits 1 on any surprise.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "boundary/image.h"
#include "platform/host/dynamic_library.h"

// 1. The host's own format descriptor. The module writes only its byte 108 (the RAW mark).
struct FormatDescriptor {
  FormatCode format;
  int32_t a, b;
  char extension[8];
  uint8_t bytes[88];
  uint8_t rawMark;
};
static_assert(offsetof(FormatDescriptor, rawMark) == kRawMarkOffset, "RAW mark at byte 108");

FormatDescriptor* NewDescriptor(FormatCode format, int32_t a, int32_t b, const char* /*pattern*/,
                                const char* extension, const char* /*filter*/,
                                const char* /*module*/) {
  auto* d = new FormatDescriptor{};
  d->format = format;
  d->a = a;
  d->b = b;
  std::snprintf(d->extension, sizeof d->extension, "%s", extension);
  return d;
}

// 2. The callbacks. Pixel buffers are the host's: AllocPixels gives them, FreePixels takes
// back those the module does not keep (it is called with null too), and the host frees the
// rest itself. An image refers to its buffer until a PBM save reduces it and installs pixels
// of its own, so the host remembers the buffers it gave out rather than reading them back
// from its images.
std::vector<void*> buffers;

void* AllocPixels(int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (width < 0 || height < 0 || bitsPerPixel <= 0) return nullptr;
  size_t row = (static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32 * 4;
  void* pixels = std::malloc(row * static_cast<size_t>(height) + 1);
  if (pixels != nullptr) buffers.push_back(pixels);
  return pixels;
}
void FreePixels(void* pixels) {
  if (pixels == nullptr) return;
  buffers.erase(std::find(buffers.begin(), buffers.end(), pixels));
  std::free(pixels);
}
int32_t Progress(ProgressInfo* info) {
  if (info->current == -1) std::printf("  %s", info->message.c_str());
  if (info->current == -2) std::printf(" done\n");
  return 1;  // a low byte of 0 would cancel
}

bool Expect(bool condition, const char* what) {
  if (!condition) std::fprintf(stderr, "example_host: %s\n", what);
  return condition;
}

// Deletes the images of a list (the module appended them; an image releases only pixels it
// owns), then the pixel buffers the host gave out.
void ClearImages(core::ptr_array& images) {
  for (uint32_t i = 0; i < images.count; ++i)
    delete static_cast<Image*>(images.items[i]);
  images.count = 0;
  while (!buffers.empty())
    FreePixels(buffers.back());
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: example_host MODULE FILE OUTDIR\n");
    return 2;
  }
  const std::string file = argv[2], outdir = argv[3];

  // 3. Load the module and look up its five exports (dlopen/dlsym, LoadLibrary/GetProcAddress).
  platform::DynamicLibrary module;
  if (!module.Open(argv[1])) return Expect(false, module.error().c_str()) ? 0 : 1;
  auto getFilterInfo = reinterpret_cast<GetFilterInfoFn>(module.Symbol("GetFilterInfo"));
  auto getFileInfo = reinterpret_cast<GetFileInfoFn>(module.Symbol("GetFileInfo"));
  auto loadImageData = reinterpret_cast<LoadImageDataFn>(module.Symbol("LoadImageData"));
  auto loadThumbnail = reinterpret_cast<LoadImageThumbnailFn>(module.Symbol("LoadImageThumbnail"));
  auto saveImageData = reinterpret_cast<SaveImageDataFn>(module.Symbol("SaveImageData"));
  if (!Expect(getFilterInfo && getFileInfo && loadImageData && loadThumbnail && saveImageData,
              "an export is missing")) {
    return 1;
  }

  // 4. The formats: four descriptors appended to the host's list.
  core::ptr_array descriptors(4, 4);
  getFilterInfo(NewDescriptor, &descriptors);
  for (uint32_t i = 0; i < descriptors.count; ++i) {
    auto* d = static_cast<FormatDescriptor*>(descriptors.items[i]);
    std::printf("format .%s%s\n", d->extension, d->rawMark ? " (raw)" : "");
  }
  bool ok = Expect(descriptors.count == 4, "not four formats");
  for (uint32_t i = 0; i < descriptors.count; ++i) {
    delete static_cast<FormatDescriptor*>(descriptors.items[i]);
  }

  // 5. The context: the format of the file, the callbacks, the image list; memSize 0 means
  // the path names a file.
  LoadContext context;
  context.format = FormatCode::PPM;  // any Netpbm code reads P1 to P6
  context.AllocPixels = AllocPixels;
  context.FreePixels = FreePixels;
  context.Progress = Progress;

  // 6. Information: the record is handed over whatever the result; the host deletes it.
  pix::ImageInfo* info = nullptr;
  ResultCode result = getFileInfo(file.c_str(), &context, &info);
  if (result == ResultCode::RCOK) {
    std::printf("info: %d x %d, %d bits, %s\n", info->width, info->height, info->depth,
                info->description);
  }
  ok = Expect(result == ResultCode::RCOK, "GetFileInfo failed") && ok;
  delete info;

  // 7. The whole image, appended to context.images as 32-bit pixels.
  result = loadImageData(file.c_str(), &context, nullptr);
  ok =
      Expect(result == ResultCode::RCOK && context.images.count == 1, "LoadImageData failed") && ok;

  // 8. Saves write the first image of the list. To memory: memSize not 0; afterwards memData
  // holds the block (the host's from now on, freed with free() as MemAlloc is null) and memSize
  // its length, whatever the result.
  pix::PPMSave pgm(FormatCode::PGM);
  context.memSize = 1;
  context.memData = nullptr;
  if (ok) result = saveImageData("", &context, &pgm);
  ok = Expect(result == ResultCode::RCOK && context.memSize > 2 &&
                  std::memcmp(context.memData, "P5", 2) == 0,
              "saving a PGM to memory failed") &&
       ok;
  if (std::FILE* out = std::fopen((outdir + "/example.pgm").c_str(), "wb")) {
    std::fwrite(context.memData, 1, context.memSize, out);
    std::fclose(out);
  }
  std::free(context.memData);
  context.memData = nullptr;
  context.memSize = 0;

  // To a file, as a dithered PBM: the module reduces the host's image in place first.
  pix::PPMSave pbm(FormatCode::PBM);
  if (ok) result = saveImageData((outdir + "/example.pbm").c_str(), &context, &pbm);
  ok = Expect(result == ResultCode::RCOK, "saving a PBM failed") && ok;
  ClearImages(context.images);

  // 9. A thumbnail fitted into 64 x 64 while the file is decoded; only when asked for.
  context.thumbnailWanted = 1;
  context.thumbWidth = context.thumbHeight = 64;
  result = loadThumbnail(file.c_str(), &context);
  if (result == ResultCode::RCOK) {
    const Image& thumb = *static_cast<Image*>(context.images.items[0]);
    std::printf("thumbnail: %d x %d\n", thumb.width, thumb.height);
    ok = Expect(thumb.width <= 64 && thumb.height <= 64, "thumbnail larger than its box") && ok;
  }
  ok = Expect(result == ResultCode::RCOK, "LoadImageThumbnail failed") && ok;
  ClearImages(context.images);
  return ok ? 0 : 1;
}
