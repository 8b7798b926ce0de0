/*
 * Builds the records' common base and frees an information record's two texts on destruction.
 */
#include "boundary/format_records.h"

#include "core/allocate.h"

namespace pix {

BaseFormatDesc::BaseFormatDesc(FormatCode format) : format(format) {}

BaseFormatDesc::~BaseFormatDesc() = default;

ImageInfo::~ImageInfo() {
  core::Free(description);
  core::Free(extraText);
}

}  // namespace pix
