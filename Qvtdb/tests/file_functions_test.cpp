// The file functions, library and script forms: existence, copy and append, rename (never
// onto an existing file), delete, times and sizes, creating, temporary names (created
// exclusively), attributes, and the name helpers.
#include "Qvtdb/files/file_functions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Qvtcom/time/qvttime.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/files/script_file_functions.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tests/file_test_util.h"
#include "testsupport/child_process.h"

namespace {

using qvtdb_test::ErrorTextOf;
using qvtdb_test::ReadBytes;
using qvtdb_test::WriteBytes;

using qvtdb_test::Arg;

// Each test that uses this fixture gets a temporary folder of its own and builds its file names
// with Path. Most functions are tested in two forms: one takes plain strings, the script form
// takes values wrapped by Arg, and both work on the same files, so the order of the calls matters.
// The results follow no common rule: copy and append give 0 for success, while rename and delete
// give 0 for refusal. The FileNames tests only work on strings and need no folder.
class FileFunctions : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  testsupport::TempDir dir_;
};

TEST_F(FileFunctions, Existence) {
  WriteBytes(Path("file.txt"), "x");
  WriteBytes(Path("held.txt"), "x");
  // This handle has to stay open until the loop has ended, as its exclusive open is what makes
  // held.txt answer 0 and 2.
  FileHandle holder;
  ASSERT_EQ(holder.Open(Path("held.txt").c_str(), FileHandle::kShareExclusive), 0);
  ASSERT_EQ(MakeDir(Arg(Path("folder"))), 1);
  // FileExists gives 0 for a folder and for a held file, just as for a missing one. FileExistsEx
  // sets both apart from a missing file with 2.
  struct Case {
    std::string path;
    int exists;
    int existsEx;
  } cases[] = {
      {Path("file.txt"), 1, 1},    {Path("FILE.TXT"), 1, 1},  // letter case does not matter
      {Path("missing.txt"), 0, 0}, {Path("folder"), 0, 2},
      {Path("held.txt"), 0, 2},  // open without sharing elsewhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileExists(c.path.c_str()), c.exists);
    EXPECT_EQ(FileExistsEx(c.path.c_str()), c.existsEx);
    EXPECT_EQ(FileExists(Arg(c.path)), c.exists);
    EXPECT_EQ(FileExistsEx(Arg(c.path)), c.existsEx);
  }
}

TEST_F(FileFunctions, CopyAndAppend) {
  WriteBytes(Path("src.txt"), "short");
  // The old content has 25 bytes and the new one 5, so a copy that did not cut the target would
  // leave a visible rest.
  WriteBytes(Path("long.txt"), "a much longer old content");
  EXPECT_EQ(FileCopy(Path("src.txt").c_str(), Path("long.txt").c_str(), 0), 0);
  EXPECT_EQ(ReadBytes(Path("long.txt")), "short");  // truncated

  EXPECT_EQ(FileAppend(Arg(Path("src.txt")), Arg(Path("new.txt"))), 0);  // created
  EXPECT_EQ(FileAppend(Path("src.txt").c_str(), Path("new.txt").c_str()), 0);
  EXPECT_EQ(ReadBytes(Path("new.txt")), "shortshort");

  // The results tell the two failures apart: 1 when the source is missing, 2 when the target
  // cannot be created because its folder does not exist.
  EXPECT_EQ(FileCopy(Arg(Path("none.txt")), Arg(Path("x.txt"))), 1);
  EXPECT_EQ(FileCopy(Arg(Path("src.txt")), Arg(Path("no/folder/x.txt"))), 2);
  EXPECT_EQ(FileCopy(Arg(Path("src.txt")), Arg(Path("copy.txt"))), 0);
  EXPECT_EQ(ReadBytes(Path("copy.txt")), "short");
}

// Regression: Windows' move fails when the target exists; a plain rename would replace it.
TEST_F(FileFunctions, RenameNeverReplacesAnExistingFile) {
  WriteBytes(Path("old.txt"), "old");
  WriteBytes(Path("taken.txt"), "taken");
  EXPECT_EQ(FileRename(Path("old.txt").c_str(), Path("taken.txt").c_str()), 0);
  // The target differs from taken.txt only in letter case and must still count as existing.
  EXPECT_EQ(FileRename(Arg(Path("old.txt")), Arg(Path("TAKEN.TXT"))), 0);
  EXPECT_EQ(ReadBytes(Path("old.txt")), "old");
  EXPECT_EQ(ReadBytes(Path("taken.txt")), "taken");
  // The refused renames left the source in place, so the same file can now move to a free name.
  EXPECT_NE(FileRename(Arg(Path("old.txt")), Arg(Path("fresh.txt"))), 0);
  EXPECT_EQ(ReadBytes(Path("fresh.txt")), "old");
  EXPECT_EQ(FileExists(Path("old.txt").c_str()), 0);
}

TEST_F(FileFunctions, DeleteRefusesFilesInUse) {
  WriteBytes(Path("gone.txt"), "x");
  WriteBytes(Path("used.txt"), "x");
  // Even an open that denies others nothing is enough to make the delete of used.txt fail.
  FileHandle user;
  ASSERT_EQ(user.Open(Path("used.txt").c_str(), FileHandle::kShareDenyNone), 0);
  EXPECT_NE(FileDelete(Arg(Path("gone.txt"))), 0);
  EXPECT_EQ(FileExists(Path("gone.txt").c_str()), 0);
  // The file went with the call above, so a second delete finds nothing and reports 0.
  EXPECT_EQ(FileDelete(Path("gone.txt").c_str()), 0);
  EXPECT_EQ(FileDelete(Path("used.txt").c_str()), 0);
  EXPECT_EQ(FileExists(Path("used.txt").c_str()), 1);
}

TEST_F(FileFunctions, TimeAndSize) {
  WriteBytes(Path("t.txt"), "12345");
  // 77 is a marker: a failed query must leave the caller's variable as it was. The size query
  // below is held to the same rule, where the 5 of the earlier call stays.
  std::int64_t time = 77;
  EXPECT_EQ(FileGetTime(Path("missing").c_str(), time), 0);
  EXPECT_EQ(time, 77);
  // The clock is read after the file was written, so the upper margin can be small (10) and the
  // lower one wide (600).
  const tval before = GetSysTime();
  EXPECT_EQ(FileGetTime(Arg(Path("t.txt")), &time), 1);
  EXPECT_LE(time, before + 10);  // written just now, in local time
  EXPECT_GE(time, before - 600);

  std::int64_t size = -1;
  EXPECT_EQ(FileGetSize(Path("t.txt").c_str(), size), 1);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(FileGetSize(Arg(Path("missing")), &size), 0);
  EXPECT_EQ(size, 5);
}

TEST_F(FileFunctions, CreateTruncatesAndReportsFailure) {
  WriteBytes(Path("c.txt"), "content");
  FileCreate(Path("c.txt").c_str());
  EXPECT_EQ(ReadBytes(Path("c.txt")), "");
  EXPECT_EQ(FileCreate(Arg(Path("new.txt"))), 0);
  EXPECT_EQ(FileExists(Path("new.txt").c_str()), 1);

  const std::string bad = Path("no/folder/x.txt");
  EXPECT_EQ(ErrorTextOf([&] { FileCreate(bad.c_str()); }), "FileCreate () failed : " + bad);
  // The text check above needs the error to be raised; this second call looks at the code and
  // class it carries.
  try {
    FileCreate(bad.c_str());
  } catch (const QVTFileError& e) {
    EXPECT_EQ(e.ErrorCode(), 1);
    EXPECT_EQ(e.ErrorClass(), 2);
  }
  EXPECT_EQ(FileCreate(Arg(bad)), 1);  // the script form reports instead of raising
}

// Regression: temporary names were found by check-then-create; now each name is created
// exclusively, so a name handed out is never one that exists already.
TEST_F(FileFunctions, TemporaryNamesAreNewFilesCreatedExclusively) {
  // The temporary path is a setting outside this fixture, so it is kept here and put back by the
  // last line for the tests that follow.
  const SString savedTemp = QVTTempPath();
  qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, (dir_.path() + "/").c_str());
  std::set<std::string> names;
  for (int i = 0; i < 100; ++i) {
    const std::string name = MakeTemp(".TMP");
    // The name is the folder, one slash and 12 characters: "S0", six more and the four of ".TMP".
    // A folder path of 10 characters gives 23.
    ASSERT_EQ(name.size(), dir_.path().size() + 1 + 12) << name;
    EXPECT_EQ(name.substr(dir_.path().size() + 1, 2), "S0");
    EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
    EXPECT_TRUE(names.insert(name).second) << "handed out twice: " << name;
    EXPECT_EQ(ReadBytes(name), "");
    // The file stays where it is, so each further name has to be found beside those already taken.
    WriteBytes(name, "in use");
  }
  SString scriptName;
  // The script form returns 0 for success and hands the name back through the pointer.
  EXPECT_EQ(MakeTemp(Arg(".$BB"), &scriptName), 0);
  EXPECT_EQ(names.count(scriptName.GetData()), 0u);
  EXPECT_EQ(FileExists(scriptName.GetData()), 1);
  qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, savedTemp);
}

TEST_F(FileFunctions, Attributes) {
  WriteBytes(Path("a.txt"), "x");
  ASSERT_EQ(MakeDir(Arg(Path("sub"))), 1);
  EXPECT_EQ(FileGetAttributes(Arg(Path("a.txt"))), 32);
  EXPECT_EQ(FileGetAttributes(Arg(Path("sub"))), 16);
  EXPECT_EQ(FileGetAttributes(Arg(Path("missing"))), -1);
  // Setting 1 on a file that reports 32 makes it report 33, so the 32 is kept; setting 32
  // afterwards takes the 1 away again.
  EXPECT_NE(FileSetAttributes(Arg(Path("a.txt")), 1), 0);
  EXPECT_EQ(FileGetAttributes(Arg(Path("a.txt"))), 33);
  EXPECT_NE(FileSetAttributes(Arg(Path("a.txt")), 32), 0);
  EXPECT_EQ(FileGetAttributes(Arg(Path("a.txt"))), 32);
  EXPECT_EQ(FileSetAttributes(Arg(Path("missing")), 1), 0);
}

// The prefix counts in either letter case, but the colon must follow it directly: "SOCKET:" gives
// 2, while "SOCKETS:" is an ordinary name and gives 1, as does "DATA:".
TEST(FileNames, ParseFilenameSpecial) {
  struct Case {
    const char* name;
    int kind;
  } cases[] = {{"com2:", 3},
               {"COM1:9600", 3},
               {"PIPE:reader", 4},
               {"pipe:", 4},
               {"SOCKET:host:5342", 2},
               {"socket:", 2},
               {"C:\\QVT\\X.REL", 1},
               {"DATA:", 1},
               {"plain.txt", 1},
               {"", 1},
               {"SOCKETS:", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseFilenameSpecial(SString(c.name)), c.kind);
  }
}

TEST(FileNames, VerifyPath) {
  // A backslash is added only where the path does not already end with one or with a colon, and a
  // path with a wildcard stays as it is: "daten" becomes "daten\", "C:" and "C:\*.REL" do not
  // change.
  struct Case {
    const char* path;
    const char* verified;
  } cases[] = {{"C:", "C:"},         {"C:\\QVT\\", "C:\\QVT\\"}, {"C:\\QVT", "C:\\QVT\\"},
               {"daten", "daten\\"}, {"C:\\*.REL", "C:\\*.REL"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(VerifyPath(SString(c.path)), c.verified);
    // The old text shows that the result replaces the string's content and is not appended to it.
    SString out("old");
    EXPECT_EQ(VerifyPath(&out, Arg(c.path)), 1);
    EXPECT_EQ(out, c.verified);
  }
}

}  // namespace
