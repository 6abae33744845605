// The volume label of a path's file system: a path that does not exist cannot be read, and
// a file system that no label entry names has none.
#include "platform/files/volume_label.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/child_process.h"

namespace platform {
namespace {

TEST(VolumeLabel, MissingPathsFailAndUnlabelledFileSystemsHaveNone) {
  testsupport::TempDir dir;
  std::string label = "alt";
  EXPECT_EQ(VolumeLabel(dir.File("fehlt"), &label).code(), FileCode::kNotFound);
  std::filesystem::create_directory(dir.File("labels"));
  std::filesystem::create_symlink(dir.File("labels"), dir.File("labels/QVT1OF2"));  // no device
  ASSERT_TRUE(VolumeLabelIn(dir.path(), dir.File("labels"), &label).ok());
  EXPECT_EQ(label, "");
  ASSERT_TRUE(VolumeLabelIn(dir.path(), dir.File("keine"), &label).ok());
  EXPECT_EQ(label, "");
}

}  // namespace
}  // namespace platform
