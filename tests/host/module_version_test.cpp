#include "host/module_version.h"

#include <gtest/gtest.h>

#include <string>

#include "host/module.h"
#include "support/test_files.h"

#if defined(_WIN32)
#include "platform/host/version_resource.h"
#endif

namespace {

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

#if defined(_WIN32)
TEST(ModuleVersion, TheResourceNamesTheModule) {
  platform::VersionResource resource;
  std::string error;
  ASSERT_TRUE(platform::ReadVersionResource(host::Module::DefaultPath(), &resource, &error))
      << error;
  EXPECT_EQ(resource.fixedFileVersion, VORM_VERSION ".0");
  EXPECT_EQ(resource.fileVersion, VORM_VERSION);
  EXPECT_EQ(resource.productVersion, VORM_VERSION);
  EXPECT_EQ(resource.originalFilename, "vorm.dll");
  EXPECT_EQ(resource.productName, "vorm");
  EXPECT_NE(resource.fileDescription.find("image-format module"), std::string::npos);
}
#endif

}  // namespace
