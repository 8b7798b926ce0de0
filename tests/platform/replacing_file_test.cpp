// The new file that replaces a target only once it is whole, over real files of a scratch
// folder; on Linux with the system's write and sync failing where a test says.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/replacing_file.h"
#include "support/test_files.h"
#include "support/test_heap.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if defined(__linux__)
namespace {
// What the system calls below do instead of their work while a test sets it.
std::atomic<bool> writesTakeNothing{false};
enum class Failing { kNothing, kFiles, kFolders };
std::atomic<Failing> syncsFail{Failing::kNothing};
}  // namespace

// This program's write and fsync: the system's own unless a test makes them fail.
extern "C" ssize_t write(int descriptor, const void* data, size_t size) {
  if (writesTakeNothing) return 0;
  return syscall(SYS_write, descriptor, data, size);
}

extern "C" int fsync(int descriptor) {
  struct stat info;
  const bool folder = fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode);
  if (syncsFail != (folder ? Failing::kFolders : Failing::kFiles))
    return static_cast<int>(syscall(SYS_fsync, descriptor));
  errno = EIO;
  return -1;
}
#endif

namespace {

namespace fs = std::filesystem;

// The names in a folder.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  // The folder is listed in no fixed order; the set sorts the names, so they can be compared with
  // an expected set.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// A folder of its own holding one file, target, with text.
fs::path FolderWith(const std::string& text) {
  // Each test works in this folder so that Names shows a leftover new file at once, with nothing
  // else beside the target.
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
  EXPECT_EQ(fs::file_size(file.path()), 0u);
  test::WriteFile(file.path(), test::ToBytes("new"));
  EXPECT_EQ(Text(target), "old");
#if defined(__linux__)
  EXPECT_EQ(Names(folder), std::set<std::string>{"target"}) << "the new file has no name";
#else
  EXPECT_EQ(fs::path(file.path()).parent_path(), folder) << "beside the target";
  EXPECT_EQ(Names(folder).size(), 2u);
#endif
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

  // Discard must remove the file at once, while the object is still alive.
  platform::ReplacingFile discarded;
  std::string error;
  ASSERT_TRUE(discarded.Create((folder / "target").string(), &error)) << error;
  discarded.Discard();
  EXPECT_EQ(Names(folder), std::set<std::string>{"target"});
}

// Commit must also work where there is nothing to replace, and leave the other file of the folder
// alone.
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

// Two replacements of one target can be open together; a name derived from the target alone would
// make them write over each other.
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

// Wherever an allocation fails in making, writing or committing the new file (over a target
// that exists, which an unnamed file replaces through a temporary name), the target is old or
// whole and no other file is left.
TEST(ReplacingFile, AFailedAllocationLeavesNoFile) {
  fs::path folder = FolderWith("old");
  // Longer than a string holds without the heap.
  const std::string target = (folder / "a-target-of-a-long-name.ppm").string();
  test::WriteFile(target, test::ToBytes("old"));
  bool reached = true;
  for (int k = 1; reached; ++k) {
    SCOPED_TRACE(k);
    {
      test::FailAllocationAt failing(k);
      try {
        platform::ReplacingFile file;
        std::string error;
        if (file.Create(target, &error) && file.Write("new", 3, &error)) file.Commit(&error);
      } catch (const std::bad_alloc&) {
      }
      reached = failing.reached();
    }
    const std::string now = Text(target);
    EXPECT_TRUE(now == "old" || now == "new") << now;
    EXPECT_EQ(Names(folder), (std::set<std::string>{"a-target-of-a-long-name.ppm", "target"}));
    test::WriteFile(target, test::ToBytes("old"));
  }
}

#if !defined(_WIN32)

// Links as target: the file named is replaced and the link stays; each link is read from its
// own folder.
TEST(ReplacingFile, WritesThroughLinks) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // link, what it holds
    const char* written;                                     // the file that gets the bytes
  };
  const Case cases[] = {
      {"a link to a file", {{"out", "target"}}, "target"},
      {"a dangling link", {{"out", "made"}}, "made"},
      {"a chain through another folder",
       {{"out", "sub/middle"}, {"sub/middle", "../sub/end"}, {"sub/end", "../target"}},
       "target"},
      {"an absolute link", {{"out", "ABSOLUTE"}}, "sub/absolute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = FolderWith("old");
    fs::create_directory(folder / "sub");
    for (const auto& link : c.links) {
      const std::string to = std::string(link.second) == "ABSOLUTE"
                                 ? (folder / "sub" / "absolute").string()
                                 : link.second;
      fs::create_symlink(to, folder / link.first);
    }
    platform::ReplacingFile file;
    std::string error;
    ASSERT_TRUE(file.Create((folder / "out").string(), &error)) << error;
    ASSERT_TRUE(file.Write("new", 3, &error)) << error;
    ASSERT_TRUE(file.Commit(&error)) << error;
    EXPECT_EQ(Text(folder / c.written), "new");
    for (const auto& link : c.links)
      EXPECT_TRUE(fs::is_symlink(folder / link.first)) << link.first;
  }
}

TEST(ReplacingFile, RefusesALoopOfLinks) {
  fs::path folder = FolderWith("old");
  fs::create_symlink("second", folder / "first");
  fs::create_symlink("first", folder / "second");
  platform::ReplacingFile file;
  std::string error;
  EXPECT_FALSE(file.Create((folder / "first").string(), &error));
  EXPECT_EQ(error, std::strerror(ELOOP));
  EXPECT_EQ(Names(folder), (std::set<std::string>{"first", "second", "target"}));
}

TEST(ReplacingFile, KeepsTheTargetsMode) {
  fs::path folder = FolderWith("old");
  const std::string target = (folder / "target").string();
  // 0640 differs from the 0644 that a common umask of 022 would give a new file, so the mode must
  // have come from the old target.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  platform::ReplacingFile file;
  std::string error;
  ASSERT_TRUE(file.Create(target, &error)) << error;
  ASSERT_TRUE(file.Commit(&error)) << error;
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and keeps the permission bits.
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

#if defined(__linux__)

// A write that takes nothing and tells no reason ends the write instead of trying for ever.
TEST(ReplacingFile, AWriteOfNothingFails) {
  fs::path folder = FolderWith("old");
  platform::ReplacingFile file;
  std::string error;
  ASSERT_TRUE(file.Create((folder / "target").string(), &error)) << error;
  writesTakeNothing = true;
  const bool written = file.Write("new", 3, &error);
  writesTakeNothing = false;
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.empty());
}

// A file that cannot be brought to disk is never put in place.
TEST(ReplacingFile, AFailedSyncCommitsNothing) {
  fs::path folder = FolderWith("old");
  platform::ReplacingFile file;
  std::string error;
  ASSERT_TRUE(file.Create((folder / "target").string(), &error)) << error;
  ASSERT_TRUE(file.Write("new", 3, &error)) << error;
  syncsFail = Failing::kFiles;
  const bool committed = file.Commit(&error);
  syncsFail = Failing::kNothing;
  EXPECT_FALSE(committed);
  EXPECT_EQ(error, std::strerror(EIO));
  EXPECT_EQ(Text(folder / "target"), "old");
  EXPECT_EQ(Names(folder), std::set<std::string>{"target"});
}

// The sync of a folder that many threads commit into at once is shared: its failure is told
// to every commit that waited for it.
TEST(ReplacingFile, AFailedFolderSyncIsToldToEveryCommit) {
  constexpr int kFiles = 8;
  fs::path folder = FolderWith("old");
  syncsFail = Failing::kFolders;
  std::atomic<int> told{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kFiles; ++i) {
    threads.emplace_back([&, i] {
      platform::ReplacingFile file;
      std::string error;
      if (file.Create((folder / ("f" + std::to_string(i))).string(), &error) &&
          file.Write("new", 3, &error) && !file.Commit(&error) && error == std::strerror(EIO))
        ++told;
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  syncsFail = Failing::kNothing;
  EXPECT_EQ(told, kFiles);
  EXPECT_EQ(Names(folder).size(), 1u + kFiles) << "the files are in place";
}

#endif

}  // namespace
