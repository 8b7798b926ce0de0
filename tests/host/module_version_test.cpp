#include "host/module_version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/module.h"
#include "host/module_check.h"
#include "host/pe_version.h"
#include "support/test_files.h"

namespace {

// The first `length` bytes of a file.
host::ReadAt Prefix(const test::Bytes& file, size_t length) {
  return [&file, length](uint64_t offset, void* into, size_t bytes) {
    if (offset > length || bytes > length - offset) return false;
    std::memcpy(into, file.data() + offset, bytes);
    return true;
  };
}

TEST(ModuleVersion, TheBuiltModuleCarriesTheProjectVersion) {
  std::string version, error;
  ASSERT_TRUE(host::ModuleVersion(host::Module::DefaultPath(), &version, &error)) << error;
  EXPECT_EQ(version, VORM_VERSION);
}

TEST(ModuleVersion, FilesWithoutOneAreRefused) {
  for (const std::string& path :
       {test::ScratchPath("missing.dll"), test::DataPath("peer/pillow-ppm-16x5.ppm")}) {
    std::string version, error;
    EXPECT_FALSE(host::ModuleVersion(path, &version, &error)) << path;
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_EQ(version, "");
  }
}

TEST(ModuleVersion, EveryPrefixOfTheModuleIsReadSafely) {
  // Cut short, the module is refused before the loader maps it, and its version is read where
  // the note or resource is whole, with a reason where it is not.
  const test::Bytes module = test::ReadFile(host::Module::DefaultPath());
  size_t versions = 0;
  for (size_t length = 0; length <= module.size(); ++length) {
    const host::ReadAt read = Prefix(module, length);
    std::string version, error;
    if (host::ModuleVersionOf(read, &version, &error)) {
      EXPECT_EQ(version, VORM_VERSION) << length << " bytes";
      ++versions;
    } else {
      EXPECT_NE(error, "") << length << " bytes";
    }
    error.clear();
    const bool accepted = host::ModuleFileWhole(read, length, &error);
    EXPECT_EQ(accepted, error.empty()) << length << " bytes: " << error;
    // Its loaded part runs past the first half of the file; the kind of a file shows in its
    // first 4 bytes.
    if (length >= 4 && length < module.size() / 2) {
      EXPECT_FALSE(accepted) << length << " bytes";
    }
    if (length == module.size()) {
      EXPECT_TRUE(accepted) << error;
    }
  }
  EXPECT_GT(versions, 0u);
}

#if defined(_WIN32)
TEST(ModuleVersion, TheResourceNamesTheModule) {
  const test::Bytes module = test::ReadFile(host::Module::DefaultPath());
  host::PeVersion resource;
  std::string error;
  ASSERT_TRUE(host::ReadPeVersion(Prefix(module, module.size()), &resource, &error)) << error;
  EXPECT_EQ(resource.fixedFileVersion, VORM_VERSION ".0");
  EXPECT_EQ(resource.fileVersion, VORM_VERSION);
  EXPECT_EQ(resource.productVersion, VORM_VERSION);
  EXPECT_EQ(resource.originalFilename, "vorm.dll");
  EXPECT_EQ(resource.productName, "vorm");
  EXPECT_NE(resource.fileDescription.find("image-format module"), std::string::npos);
}
#endif

}  // namespace
