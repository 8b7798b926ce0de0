// The new file that replaces a target only once it is whole, over real files of a scratch
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/host/replacing_file.h"
#include "support/test_files.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

// The names in a folder.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// A folder of its own holding one file, target, with text.
fs::path FolderWith(const std::string& text) {
  fs::path folder = test::ScratchPath("folder");
  fs::create_directory(folder);
  test::WriteFile((folder / "target").string(), test::ToBytes(text));
  return folder;
}

std::string Text(const fs::path& file) {
  test::Bytes bytes = test::ReadFile(file.string());
  return std::string(bytes.begin(), bytes.end());
}

// The writers (the module, the PNG encoder) open the new file by its path.
TEST(ReplacingFile, TargetChangesOnlyAtCommit) {
  fs::path folder = FolderWith("old");
  const std::string target = (folder / "target").string();
  platform::ReplacingFile file;
  std::string error;
  ASSERT_TRUE(file.Create(target, &error)) << error;
  EXPECT_EQ(fs::path(file.path()).parent_path(), folder) << "beside the target";
  EXPECT_EQ(fs::file_size(file.path()), 0u);
  test::WriteFile(file.path(), test::ToBytes("new"));
  EXPECT_EQ(Text(target), "old");
  EXPECT_EQ(Names(folder).size(), 2u);
  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(Text(target), "new");
  EXPECT_EQ(Names(folder), std::set<std::string>{"target"});
  EXPECT_TRUE(file.path().empty());
}

TEST(ReplacingFile, NeverCommittedLeavesTheTargetAndNoFile) {
  fs::path folder = FolderWith("old");
  {
    platform::ReplacingFile file;
    std::string error;
    ASSERT_TRUE(file.Create((folder / "target").string(), &error)) << error;
    test::WriteFile(file.path(), test::ToBytes("partial"));
  }
  EXPECT_EQ(Text(folder / "target"), "old");
  EXPECT_EQ(Names(folder), std::set<std::string>{"target"});

  platform::ReplacingFile discarded;
  std::string error;
  ASSERT_TRUE(discarded.Create((folder / "target").string(), &error)) << error;
  discarded.Discard();
  EXPECT_EQ(Names(folder), std::set<std::string>{"target"});
}

TEST(ReplacingFile, MakesANewTarget) {
  fs::path folder = FolderWith("old");
  const std::string target = (folder / "fresh").string();
  platform::ReplacingFile file;
  std::string error;
  ASSERT_TRUE(file.Create(target, &error)) << error;
  test::WriteFile(file.path(), test::ToBytes("made"));
  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(Text(target), "made");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"fresh", "target"}));
}

TEST(ReplacingFile, EachNewFileIsItsOwn) {
  fs::path folder = FolderWith("old");
  const std::string target = (folder / "target").string();
  platform::ReplacingFile first, second;
  std::string error;
  ASSERT_TRUE(first.Create(target, &error)) << error;
  ASSERT_TRUE(second.Create(target, &error)) << error;
  EXPECT_NE(first.path(), second.path());
}

TEST(ReplacingFile, NoFolderNoFile) {
  platform::ReplacingFile file;
  std::string error;
  EXPECT_FALSE(file.Create(test::ScratchPath("missing") + "/target", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(file.path().empty());
}

#if !defined(_WIN32)

TEST(ReplacingFile, KeepsTheTargetsMode) {
  fs::path folder = FolderWith("old");
  const std::string target = (folder / "target").string();
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  platform::ReplacingFile file;
  std::string error;
  ASSERT_TRUE(file.Create(target, &error)) << error;
  ASSERT_TRUE(file.Commit(&error)) << error;
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(ReplacingFile, NewTargetTakesTheUmask) {
  fs::path folder = FolderWith("old");
  const std::string target = (folder / "fresh").string();
  const mode_t mask = umask(027);
  platform::ReplacingFile file;
  std::string error;
  const bool created = file.Create(target, &error);
  umask(mask);
  ASSERT_TRUE(created) << error;
  ASSERT_TRUE(file.Commit(&error)) << error;
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

#endif

}  // namespace
