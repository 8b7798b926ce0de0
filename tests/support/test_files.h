// Files and bytes for tests: fixture paths, scratch files, and whole-file reads and writes.
#ifndef VORM_TESTS_SUPPORT_TEST_FILES_H
#define VORM_TESTS_SUPPORT_TEST_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace test {

using Bytes = std::vector<uint8_t>;

// A fixture of tests/data.
std::string DataPath(const std::string& name);

// A fresh path in the scratch folder of this test program, unique to the running test; the
// folder is removed when the program ends.
std::string ScratchPath(const std::string& name);

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ToBytes(const std::string& text);

// A file of length bytes that holds each piece's bytes at its offset and zeros elsewhere,
// written sparse: files past 4 GiB that cost no disk.
struct Piece {
  uint64_t offset;
  Bytes bytes;
};
void WriteSparseFile(const std::string& path, uint64_t length, const std::vector<Piece>& pieces);

}  // namespace test

#endif
