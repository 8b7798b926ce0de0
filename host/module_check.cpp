/*
 * Compares what a module's headers claim with the size of its file, so that a cut-short one is
 * refused. The first bytes pick the ELF or the PE check; either parses the headers, then stops at
 * the first segment or section that does not fit.
 */
#include "host/module_check.h"

#include "host/elf_segments.h"
#include "host/module_file.h"
#include "host/pe_image.h"

namespace host {

namespace {

bool Within(uint64_t offset, uint64_t bytes, uint64_t size) {
  // Subtracting after the first test cannot wrap, as offset + bytes could: offset 90 with 20 bytes
  // in a file of 100 fails, since 20 > 10.
  return offset <= size && bytes <= size - offset;
}

bool ElfWhole(const ReadAt& read, uint64_t size, std::string* error) {
  ElfSegments segments;
  if (!segments.Open(read, error)) return false;
  if (segments.headerEnd() > size) {
    *error = "truncated ELF file: its program headers end past the end of the file";
    return false;
  }
  for (uint64_t i = 0; i < segments.count(); ++i) {
    ElfSegment segment;
    if (!segments.Segment(i, &segment) || !Within(segment.offset, segment.fileBytes, size)) {
      *error = "truncated ELF file: a segment ends past the end of the file";
      return false;
    }
  }
  return true;
}

bool PeWhole(const ReadAt& read, uint64_t size, std::string* error) {
  PeImage image;
  if (!image.Open(read, error)) return false;
  // Open has already read the section table to its last entry, which leaves the sections' raw data
  // to check.
  for (const PeSection& section : image.sections()) {
    if (!Within(section.rawAt, section.rawBytes, size)) {
      *error = "truncated PE file: a section ends past the end of the file";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ModuleFileWhole(const ReadAt& read, uint64_t size, std::string* error) {
  switch (KindOfModule(read)) {
    case ModuleKind::kElf:
      return ElfWhole(read, size, error);
    case ModuleKind::kPe:
      return PeWhole(read, size, error);
    case ModuleKind::kOther:
      break;
  }
  return true;
}

}  // namespace host
