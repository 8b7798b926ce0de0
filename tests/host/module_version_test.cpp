#include "host/module_version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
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
  // A text of the module's read-only data, which the loader maps: a prefix that ends before it
  // ends before a loaded part. (Where the loaded parts end depends on the build: debug
  // information follows them.)
  const std::string loadedText = "Portable Pixelmap";
  const auto found =
      std::search(module.begin(), module.end(), loadedText.begin(), loadedText.end());
  ASSERT_NE(found, module.end());
  const auto loadedTextEnd = static_cast<size_t>(found - module.begin()) + loadedText.size();
  size_t versions = 0;
  std::optional<size_t> firstAccepted;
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
    // The kind of a file shows in its first 4 bytes; what is shorter is left to the loader.
    if (length < 4) continue;
    if (length < loadedTextEnd) {
      EXPECT_FALSE(accepted) << length << " bytes";
    }
    // Once whole, the module stays whole however much follows.
    if (firstAccepted) {
      EXPECT_TRUE(accepted) << length << " bytes: " << error;
    }
    if (accepted && !firstAccepted) firstAccepted = length;
  }
  EXPECT_TRUE(firstAccepted.has_value());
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
