// The module's five exports: plain C functions (cdecl), exported under these names. Hosts look
// them up at run time and call them through these pointer types.
#ifndef VORM_BOUNDARY_EXPORTS_H
#define VORM_BOUNDARY_EXPORTS_H

#include "boundary/codes.h"
#include "boundary/format_descriptor.h"
#include "boundary/format_records.h"
#include "boundary/load_context.h"
#include "core/ptr_array.h"

// Appends the descriptors of PBM, PGM, PPM and RAW to the host's list (of FormatDescriptor*).
using GetFilterInfoFn = void (*)(DescriptorFactory factory, core::ptr_array* list);
// Reads a file's header into a new information record stored in *info whatever the result;
// the host deletes it.
using GetFileInfoFn = ResultCode (*)(const char* path, LoadContext* context, pix::ImageInfo** info);
// Decodes the file into a 32-bit image appended to context->images. options: a
// pix::RAWLoadDesc for RAW files, or null; ignored for Netpbm files.
using LoadImageDataFn = ResultCode (*)(const char* path, LoadContext* context,
                                       pix::BaseFormatDesc* options);
// Decodes the file into a reduced image that fits the context's thumbnail box.
using LoadImageThumbnailFn = ResultCode (*)(const char* path, LoadContext* context);
// Writes the first image of context->images in the format that options names (a
// pix::PPMSave for Netpbm output).
using SaveImageDataFn = ResultCode (*)(const char* path, LoadContext* context,
                                       pix::BaseFormatDesc* options);

#endif
