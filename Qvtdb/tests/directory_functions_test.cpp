// The script-callable directory functions: listings of files and folders with their
// block format, creating, removing and changing folders, and the current folder.
#include <gtest/gtest.h>

#include <string>

#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/script_file_functions.h"
#include "Qvtdb/tests/file_test_util.h"
#include "testsupport/child_process.h"

namespace {

using qvtdb_test::WriteBytes;

using qvtdb_test::Arg;

// Each test starts from a fresh temporary folder holding a five-byte b.dat, an empty a.txt and a
// folder sub. The listing tests check the return value together with the text written into the
// SString. The last test walks one folder through being refused, entered, filled, emptied and
// removed, so its steps depend on their order. The current folder belongs to the whole process, so
// that test saves it first and goes back before removing anything.
class DirectoryFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_.File("b.dat"), "12345");
    WriteBytes(dir_.File("a.txt"), "");
    ASSERT_EQ(MakeDir(Arg(dir_.File("sub"))), 1);
  }
  testsupport::TempDir dir_;
};

TEST_F(DirectoryFunctions, GetDirAndGetSubDir) {
  // The old content shows that a listing replaces the string instead of appending to it.
  SString names("old");
  EXPECT_EQ(GetDir(&names, Arg(dir_.path()), Arg("*.*")), 1);
  EXPECT_EQ(names, "a.txt\r\nb.dat\r\n");
  // A trailing backslash on the folder is accepted, and *.TXT finds a.txt regardless of case.
  EXPECT_EQ(GetDir(&names, Arg(dir_.path() + "\\"), Arg("*.TXT")), 1);
  EXPECT_EQ(names, "a.txt\r\n");
  EXPECT_EQ(GetSubDir(&names, Arg(dir_.path()), Arg("*")), 1);
  EXPECT_EQ(names, ".\r\n..\r\nsub\r\n");
  EXPECT_EQ(GetDir(&names, Arg(dir_.path()), Arg("*.none")), 0);
  EXPECT_EQ(names, "");
  EXPECT_EQ(GetDir(&names, Arg(dir_.File("missing")), Arg("*")), 0);
}

TEST_F(DirectoryFunctions, GetDirExBlocks) {
  std::int64_t time = 0;
  ASSERT_EQ(FileGetTime(dir_.File("b.dat").c_str(), time), 1);
  SString entries;
  EXPECT_EQ(GetDirEx(&entries, Arg(dir_.File("*.dat")), 0), 1);
  // An entry is four lines: size, time, attribute and name, here 5, the file's time, 32 and b.dat.
  EXPECT_EQ(entries, ("5\r\n" + std::to_string(time) + "\r\n32\r\nb.dat\r\n").c_str());

  EXPECT_EQ(GetDirEx(&entries, Arg(dir_.File("*")), 16), 1);  // folders only
  const std::string folders = entries.GetData();
  EXPECT_EQ(folders.find("a.txt"), std::string::npos);
  // The leading line break means this size line cannot be that of the first entry.
  EXPECT_NE(folders.find("\r\n0\r\n"), std::string::npos);
  EXPECT_NE(folders.find("\r\n16\r\nsub\r\n"), std::string::npos);
  EXPECT_NE(folders.find("\r\n16\r\n.\r\n"), std::string::npos);

  EXPECT_EQ(GetDirEx(&entries, Arg(dir_.File("*")), 32), 1);
  EXPECT_EQ(std::string(entries.GetData()).find("\r\n16\r\n"), std::string::npos);
  EXPECT_EQ(GetDirEx(&entries, Arg(dir_.File("none*")), 0), 0);
}

TEST_F(DirectoryFunctions, FoldersAndTheCurrentFolder) {
  SString saved;
  ASSERT_GT(GetCurrentDir(&saved), 0);
  EXPECT_EQ(MakeDir(Arg(dir_.File("sub"))), 0);  // exists
  // The parent folder does not exist, and MakeDir does not create it on the way.
  EXPECT_EQ(MakeDir(Arg(dir_.File("missing\\deeper"))), 0);
  EXPECT_EQ(ChangeDir(Arg(dir_.File("sub"))), 1);
  SString current;
  const int length = GetCurrentDir(&current);
  EXPECT_EQ(length, current.Len());
  EXPECT_EQ(std::string(current.GetData()).substr(current.Len() - 4), "/sub");
  EXPECT_EQ(FileCreate(Arg("here.txt")), 0);  // relative to the new current folder
  EXPECT_EQ(FileExists(dir_.File("sub/here.txt").c_str()), 1);
  EXPECT_EQ(ChangeDir(Arg(saved.GetData())), 1);
  EXPECT_EQ(RemoveDir(Arg(dir_.File("sub"))), 0);  // not empty
  EXPECT_NE(FileDelete(dir_.File("sub/here.txt").c_str()), 0);
  EXPECT_EQ(RemoveDir(Arg(dir_.File("sub"))), 1);
  EXPECT_EQ(ChangeDir(Arg(dir_.File("sub"))), 0);
}

}  // namespace
