/*
 * Finds fixtures, hands out scratch paths and moves whole files to and from byte vectors. The
 * first ScratchPath call creates the program's folder, and a static object removes it at exit.
 * Write failures are reported as test failures, while a file that cannot be read comes back empty.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace test {

namespace {

namespace fs = std::filesystem;

// The scratch folder of this program, made on first use and removed at exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    // A random number and part of the object's address keep programs running at the same time
    // apart.
    std::string name = "vorm-test-" + std::to_string(std::random_device{}()) + "-" +
                       std::to_string(reinterpret_cast<uintptr_t>(this) & 0xFFFF);
    path_ = fs::temp_directory_path() / name;
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    // With an error code, remove_all reports a failed removal without throwing, which a destructor
    // must not do.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

std::string DataPath(const std::string& name) {
  return std::string(VORM_TEST_DATA) + "/" + name;
}

std::string ScratchPath(const std::string& name) {
  static ScratchFolder folder;
  static std::atomic<int> serial{0};
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string prefix =
      info == nullptr ? "none" : std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : prefix) {
    // Parameterised tests have a slash in their names, which would be taken for a folder.
    // "Streams/Suite" and "Case/File" become "Streams_Suite.Case_File".
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
  }
  // The serial number separates two requests for the same name within one test.
  return (folder.path() / (prefix + "-" + std::to_string(serial++) + "-" + name)).string();
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

void WriteSparseFile(const std::string& path, uint64_t length, const std::vector<Piece>& pieces) {
  // The file must exist before it can be resized or opened for both reading and writing.
  WriteFile(path, {});
  fs::resize_file(path, length);
  // Opening with in as well as out keeps the length just set; out alone would cut the file to
  // nothing.
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  for (const Piece& piece : pieces) {
    out.seekp(static_cast<std::streamoff>(piece.offset));
    out.write(reinterpret_cast<const char*>(piece.bytes.data()),
              static_cast<std::streamsize>(piece.bytes.size()));
  }
  // Closing flushes, so a late write error shows in the check below.
  out.close();
  ASSERT_TRUE(out.good()) << path;
  // Catches a piece that reaches past length and made the file grow.
  ASSERT_EQ(fs::file_size(path), length) << path;
}

}  // namespace test
