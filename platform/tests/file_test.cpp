// File: open flags, positional reads and writes, size, truncate, sync, and the codes and
// texts of failures.
#include "platform/files/file.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "testsupport/child_process.h"

namespace platform {
namespace {

class FileTest : public ::testing::Test {
 protected:
  testsupport::TempDir tmp_;
  std::string path_ = tmp_.File("data.rel");
};

TEST_F(FileTest, WritesAndReadsAtOffsets) {
  File file;
  ASSERT_TRUE(file.Open(path_, OpenOptions{.write = true, .create = true}).ok());
  ASSERT_TRUE(file.WriteAt(0, "abcdef", 6).ok());
  ASSERT_TRUE(file.WriteAt(10, "XY", 2).ok());  // leaves a hole of zeros
  ASSERT_TRUE(file.WriteAt(2, "CD", 2).ok());
  std::int64_t size = 0;
  ASSERT_TRUE(file.Size(&size).ok());
  EXPECT_EQ(size, 12);

  char buffer[32] = {};
  std::size_t got = 0;
  ASSERT_TRUE(file.ReadAt(0, buffer, sizeof buffer, &got).ok());
  EXPECT_EQ(std::string(buffer, got), std::string("abCDef\0\0\0\0XY", 12));  // short at the end
  ASSERT_TRUE(file.ReadAt(12, buffer, 4, &got).ok());
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(file.ReadAt(100, buffer, 4, &got).ok());
  EXPECT_EQ(got, 0u);

  ASSERT_TRUE(file.Truncate(4).ok());
  ASSERT_TRUE(file.Sync().ok());
  ASSERT_TRUE(file.Close().ok());
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(testsupport::ReadWholeFile(path_), "abCD");
}

TEST_F(FileTest, OpenFlags) {
  std::ofstream(path_) << "old contents";
  struct Case {
    const char* name;
    OpenOptions options;
    FileCode code;
    const char* contents_after;
  };
  const Case cases[] = {
      {"read", {}, FileCode::kOk, "old contents"},
      {"read/write", {.write = true}, FileCode::kOk, "old contents"},
      {"create keeps", {.write = true, .create = true}, FileCode::kOk, "old contents"},
      {"exclusive refuses", {.write = true, .exclusive = true}, FileCode::kExists, "old contents"},
      {"truncate needs write", {.truncate = true}, FileCode::kInvalidArgument, "old contents"},
      {"truncate", {.write = true, .truncate = true}, FileCode::kOk, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File file;
    EXPECT_EQ(file.Open(path_, c.options).code(), c.code);
    EXPECT_EQ(file.is_open(), c.code == FileCode::kOk);
    EXPECT_EQ(file.writable(), c.code == FileCode::kOk && c.options.write);
    EXPECT_EQ(testsupport::ReadWholeFile(path_), c.contents_after);
  }
}

// An open tries the name as written before it looks letter case up: either way it finds
// the file on disk, and an open that may create one never makes a second name for it.
TEST_F(FileTest, OpenFindsTheFileWhateverItsLetterCase) {
  std::ofstream(path_) << "records";
  const std::string other_case = tmp_.File("DATA.Rel");
  struct Case {
    const char* name;
    std::string path;
    OpenOptions options;
  };
  const Case cases[] = {
      {"as written", path_, {}},
      {"other case", other_case, {}},
      {"other case, writing", other_case, {.write = true}},
      {"other case, may create", other_case, {.write = true, .create = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File file;
    ASSERT_TRUE(file.Open(c.path, c.options).ok());
    EXPECT_EQ(file.native_path(), path_);
    EXPECT_EQ(file.size_at_open(), 7);
  }
  EXPECT_FALSE(std::ifstream(other_case).is_open());  // no second file was made

  File missing;
  const FileStatus status = missing.Open(tmp_.File("FEHLT.REL"), {});
  EXPECT_EQ(status.code(), FileCode::kNotFound);
  EXPECT_NE(status.text().find("FEHLT.REL"), std::string::npos);
}

TEST_F(FileTest, FailuresCarryCodeErrorNumberAndPath) {
  File file;
  FileStatus status = file.Open(tmp_.File("missing.rel"), OpenOptions{});
  EXPECT_EQ(status.code(), FileCode::kNotFound);
  EXPECT_NE(status.sys_error(), 0);
  EXPECT_EQ(status.text(), "open " + tmp_.File("missing.rel") + ": No such file or directory");

  EXPECT_EQ(file.Open(tmp_.path(), OpenOptions{}).code(), FileCode::kAccessDenied);  // a folder

  ASSERT_TRUE(file.Open(path_, OpenOptions{.create = true}).ok());
  FileStatus again = file.Open(path_, OpenOptions{});
  EXPECT_EQ(again.code(), FileCode::kInvalidArgument);
  status = file.WriteAt(0, "x", 1);  // opened for reading only
  EXPECT_EQ(status.code(), FileCode::kInvalidArgument);
  EXPECT_NE(status.text().find(path_), std::string::npos);
  char c;
  std::size_t got = 0;
  EXPECT_EQ(file.ReadAt(-1, &c, 1, &got).code(), FileCode::kInvalidArgument);
  ASSERT_TRUE(file.Close().ok());
  EXPECT_EQ(file.ReadAt(0, &c, 1, &got).code(), FileCode::kInvalidArgument);  // not open
}

TEST_F(FileTest, ExclusiveLockNeedsWriteAccess) {
  std::ofstream(path_) << "x";
  File file;
  ASSERT_TRUE(file.Open(path_, OpenOptions{}).ok());
  // Linux refuses a write lock through a file opened for reading; the layer says so.
  FileStatus status = file.LockBytes(0, 1);
  EXPECT_EQ(status.code(), FileCode::kAccessDenied);
  EXPECT_NE(status.text().find("opened for writing"), std::string::npos) << status.text();
  EXPECT_TRUE(file.LockBytes(0, 1, LockKind::kShared).ok());
}

TEST_F(FileTest, MovedFileKeepsItsOpenFile) {
  File first;
  ASSERT_TRUE(first.Open(path_, OpenOptions{.write = true, .create = true}).ok());
  File second(std::move(first));
  EXPECT_FALSE(first.is_open());
  ASSERT_TRUE(second.WriteAt(0, "ok", 2).ok());
  File third;
  third = std::move(second);
  EXPECT_EQ(third.path(), path_);
  ASSERT_TRUE(third.Close().ok());
  EXPECT_EQ(testsupport::ReadWholeFile(path_), "ok");
}

// A lock file's holder must learn when the name it opened no longer leads to its file.
TEST_F(FileTest, StillNamedFollowsTheNameNotTheFile) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path, const std::string& other);
    bool named;
  };
  const Case cases[] = {
      {"unchanged", [](const std::string&, const std::string&) {}, true},
      {"deleted", [](const std::string& path, const std::string&) { ::unlink(path.c_str()); },
       false},
      {"renamed away",
       [](const std::string& path, const std::string& other) {
         ::rename(path.c_str(), other.c_str());
       },
       false},
      {"name given to a new file",
       [](const std::string& path, const std::string&) {
         ::unlink(path.c_str());
         std::ofstream(path) << "new";
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string other = tmp_.File("other.rel");
    ::unlink(other.c_str());
    File file;
    ASSERT_TRUE(file.Open(path_, OpenOptions{.write = true, .create = true}).ok());
    c.change(path_, other);
    bool named = !c.named;
    ASSERT_TRUE(file.StillNamed(&named).ok());
    EXPECT_EQ(named, c.named);
    ASSERT_TRUE(file.Close().ok());
    ::unlink(path_.c_str());
  }
  File closed;
  bool named = true;
  EXPECT_EQ(closed.StillNamed(&named).code(), FileCode::kInvalidArgument);
  EXPECT_FALSE(named);
}

}  // namespace
}  // namespace platform
