// Reading a whole file that outside data names: bounded, and never a device or a fifo.
#include "platform/files/read_plain_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/files/file.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

TEST(ReadPlainFile, ReadsAPlainFileAndRefusesDevicesFifosFoldersAndLargeFiles) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("A.IMP")) << "QVTNAME=KD\n";
  std::string bytes = "alt";
  ASSERT_TRUE(ReadPlainFile(dir.File("a.imp"), 100, &bytes).ok());
  EXPECT_EQ(bytes, "QVTNAME=KD\n");
  EXPECT_EQ(ReadPlainFile(dir.File("A.IMP"), 5, &bytes).code(), FileCode::kInvalidArgument);
  EXPECT_EQ(bytes, "");
  ASSERT_EQ(::mkfifo(dir.File("rohr").c_str(), 0600), 0);
  // Each would grow without end or wait for ever if it were read.
  for (const std::string& path : {std::string("/dev/zero"), dir.File("rohr"), dir.path()}) {
    EXPECT_EQ(ReadPlainFile(path, 1 << 20, &bytes).code(), FileCode::kAccessDenied) << path;
    File file;
    EXPECT_EQ(file.Open(path, OpenOptions{.plain_only = true}).code(), FileCode::kAccessDenied) << path;
  }
  EXPECT_EQ(ReadPlainFile(dir.File("fehlt"), 100, &bytes).code(), FileCode::kNotFound);
}

// The sentence a person reads names the file as the system opens it and says what stands
// there instead of a file of data.
TEST(ReadPlainFile, TheMessageNamesTheFileAndSaysWhatItIs) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("A.IMP")) << "QVTNAME=KD\n";
  ASSERT_EQ(::mkfifo(dir.File("rohr").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("ordner"));
  std::filesystem::create_symlink("/dev/zero", dir.File("null"));
  struct Case {
    std::string path;
    std::int64_t limit;
    std::string said;
  };
  const Case cases[] = {
      {dir.File("rohr"), 100, dir.File("rohr") + " ist keine Datei, sondern ein Fifo"},
      {dir.File("null"), 100, dir.File("null") + " ist keine Datei, sondern ein Ger\xE4t"},
      {dir.File("ordner"), 100, dir.File("ordner") + " ist keine Datei, sondern ein Ordner"},
      {dir.File("A.IMP"), 5, "Datei " + dir.File("A.IMP") + " ist gr\xF6\xDF" "er als 5 Bytes"},
      {dir.File("fehlt"), 100, "Datei " + dir.File("fehlt") + " nicht gefunden"},
      // A name in the installation's own form is shown as the file it stands for.
      {dir.path() + "\\a.imp", 5, "Datei " + dir.File("A.IMP") + " ist gr\xF6\xDF" "er als 5 Bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string bytes;
    const FileStatus status = ReadPlainFile(c.path, c.limit, &bytes);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(PlainFileMessage(status, c.path, c.limit), c.said);
    File file;
    EXPECT_EQ(OpenPlainFile(c.path, OpenOptions{}, &file, c.limit).code(), status.code());
    EXPECT_FALSE(file.is_open());
  }
}

}  // namespace
}  // namespace platform
