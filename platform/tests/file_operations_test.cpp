// Delete, rename, copy and temporary files with Windows results: refusals while a file is
// open anywhere, no rename onto an existing name, a rename of one's own file made durable,
// exclusive creation of temporary files.
#include "platform/files/file_operations.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file_system_calls.h"
#include "platform/files/folder.h"
#include "platform/tests/file_test_child.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

class FileOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(a_) << "aaaa";
    std::ofstream(b_) << "bb";
  }
  testsupport::TempDir tmp_;
  std::string a_ = tmp_.File("a.txt");
  std::string b_ = tmp_.File("b.txt");
};

TEST_F(FileOperationsTest, DeleteIsRefusedWhileTheFileIsOpenAnywhere) {
  {
    File reader;
    ASSERT_TRUE(reader.Open(a_, OpenOptions{}).ok());
    FileStatus status = DeleteFile(a_);
    EXPECT_EQ(status.code(), FileCode::kShareRefused);
    EXPECT_EQ(status.text().rfind("delete " + a_, 0), 0u) << status.text();
    EXPECT_EQ(CheckNotInUse(a_).code(), FileCode::kShareRefused);
  }
  {
    platform_test::ChildProcess holder(testsupport::ChildArgv("file_holder", {a_, "r", "none"}));
    ASSERT_EQ(holder.ReadLine(), "ok");
    EXPECT_EQ(DeleteFile(a_).code(), FileCode::kShareRefused);
  }  // the holder ends here
  EXPECT_TRUE(CheckNotInUse(a_).ok());
  EXPECT_TRUE(DeleteFile(tmp_.File("A.TXT")).ok());  // found in any letter case
  EXPECT_FALSE(IsFile(a_));
  EXPECT_EQ(DeleteFile(a_).code(), FileCode::kNotFound);
  EXPECT_EQ(DeleteFile(tmp_.path()).code(), FileCode::kAccessDenied);  // a folder
}

TEST_F(FileOperationsTest, RenameNeverReplacesAnExistingFile) {
  struct Case {
    const char* name;
    std::string to;
    FileCode code;
  };
  const Case cases[] = {
      {"onto an existing file", b_, FileCode::kExists},
      {"onto it in other letter case", tmp_.File("B.TXT"), FileCode::kExists},
      {"into a missing folder", tmp_.File("fehlt/c.txt"), FileCode::kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileStatus status = RenameFile(a_, c.to);
    EXPECT_EQ(status.code(), c.code) << status.text();
    status = RenameOwnFile(a_, c.to);
    EXPECT_EQ(status.code(), c.code) << status.text();
    EXPECT_EQ(testsupport::ReadWholeFile(a_), "aaaa");
    EXPECT_EQ(testsupport::ReadWholeFile(b_), "bb");
  }
  ASSERT_TRUE(RenameFile(tmp_.File("A.TXT"), tmp_.File("C.TXT")).ok());
  EXPECT_FALSE(IsFile(a_));
  EXPECT_EQ(testsupport::ReadWholeFile(tmp_.File("C.TXT")), "aaaa");

  ASSERT_TRUE(CreateFolder(tmp_.File("ordner")).ok());  // folders move too
  ASSERT_TRUE(RenameFile(tmp_.File("ordner"), tmp_.File("Ordner2")).ok());
  EXPECT_TRUE(IsFolder(tmp_.File("Ordner2")));
}

TEST_F(FileOperationsTest, RenameIsRefusedWhileTheFileIsOpen) {
  File writer;
  ASSERT_TRUE(writer.Open(a_, OpenOptions{.write = true}).ok());
  EXPECT_EQ(RenameFile(a_, tmp_.File("c.txt")).code(), FileCode::kShareRefused);
  EXPECT_TRUE(IsFile(a_));
  EXPECT_FALSE(IsFile(tmp_.File("c.txt")));
}

// RenameOwnFile takes no hold of the file: it renames one that its maker still has open,
// and the new name can be opened for writing the moment the call returns.
TEST_F(FileOperationsTest, RenameOwnFileTakesNoHoldOfTheFile) {
  File maker;
  ASSERT_TRUE(maker.Open(a_, OpenOptions{.write = true}).ok());
  const std::string renamed = tmp_.File("c.txt");
  ASSERT_TRUE(RenameOwnFile(a_, renamed).ok());
  File opener;
  ASSERT_TRUE(opener.Open(renamed, OpenOptions{.write = true}).ok());
  ASSERT_TRUE(maker.WriteAt(0, "AA", 2).ok());
  ASSERT_TRUE(maker.Close().ok());
  EXPECT_FALSE(IsFile(a_));
  EXPECT_EQ(testsupport::ReadWholeFile(renamed), "AAaa");
}

// A power cut may keep a rename and lose the bytes written before it, or lose the rename:
// the file's bytes go to the disk before it takes its name, the name right after. Noted
// here is each sync with whether the new name was there at that moment; a sync that fails
// stops the rename.
class SyncOrder : public FileSystemCalls {
 public:
  explicit SyncOrder(std::string named) : named_(std::move(named)) {}
  int Sync(int os_file) override {
    if (fail_) return -EIO;
    syncs.push_back(Noted("file"));
    return FileSystemCalls::Sync(os_file);
  }
  int SyncFolder(const char* folder) override {
    syncs.push_back(Noted("folder"));
    return FileSystemCalls::SyncFolder(folder);
  }
  void FailFileSyncs() { fail_ = true; }
  std::vector<std::string> syncs;

 private:
  std::string Noted(const char* what) const { return std::string(what) + (IsFile(named_) ? " named" : ""); }
  std::string named_;
  bool fail_ = false;
};

TEST_F(FileOperationsTest, RenameOwnFileIsDurable) {
  const std::string renamed = tmp_.File("c.txt");
  {
    SyncOrder order(renamed);
    ScopedFileSystemCalls installed(&order);
    ASSERT_TRUE(RenameOwnFile(a_, renamed).ok());
    EXPECT_EQ(order.syncs, (std::vector<std::string>{"file", "folder named"}));
  }
  {
    SyncOrder order(b_);
    ScopedFileSystemCalls installed(&order);
    ASSERT_TRUE(MakeFileDurable(b_).ok());
    EXPECT_EQ(order.syncs, (std::vector<std::string>{"file named", "folder named"}));
  }
  SyncOrder failing(tmp_.File("d.txt"));
  failing.FailFileSyncs();
  ScopedFileSystemCalls installed(&failing);
  EXPECT_EQ(RenameOwnFile(renamed, tmp_.File("d.txt")).code(), FileCode::kIoError);
  EXPECT_TRUE(IsFile(renamed));
  EXPECT_FALSE(IsFile(tmp_.File("d.txt")));
}

TEST_F(FileOperationsTest, CopyReplacesOrAppends) {
  const std::int64_t modified = 1'300'000'000'000'000'000;
  ASSERT_TRUE(SetFileTimes(a_, modified, modified).ok());
  std::ofstream(tmp_.File("long.txt")) << "a much longer text";

  CopyStep step = CopyStep::kTransfer;
  ASSERT_TRUE(CopyFile(a_, tmp_.File("long.txt"), CopyMode::kReplace, &step).ok());
  EXPECT_EQ(step, CopyStep::kNone);
  EXPECT_EQ(testsupport::ReadWholeFile(tmp_.File("long.txt")), "aaaa");  // truncated to the copy
  FileInfo info;
  ASSERT_TRUE(GetFileInfo(tmp_.File("long.txt"), &info).ok());
  EXPECT_EQ(info.modified_ns, modified);

  ASSERT_TRUE(CopyFile(a_, b_, CopyMode::kAppend).ok());
  EXPECT_EQ(testsupport::ReadWholeFile(b_), "bbaaaa");
  ASSERT_TRUE(CopyFile(b_, tmp_.File("neu.txt"), CopyMode::kAppend).ok());  // created
  EXPECT_EQ(testsupport::ReadWholeFile(tmp_.File("neu.txt")), "bbaaaa");

  std::string big(200'000, 'x');
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  std::ofstream(tmp_.File("big.bin"), std::ios::binary) << big;
  ASSERT_TRUE(CopyFile(tmp_.File("big.bin"), tmp_.File("big2.bin"), CopyMode::kReplace).ok());
  EXPECT_EQ(testsupport::ReadWholeFile(tmp_.File("big2.bin")), big);  // several chunks
}

TEST_F(FileOperationsTest, CopyFailuresSayWhere) {
  struct Case {
    const char* name;
    std::string source, target;
    CopyStep step;
    FileCode code;
  };
  const Case cases[] = {
      {"missing source", tmp_.File("fehlt.txt"), b_, CopyStep::kOpenSource, FileCode::kNotFound},
      {"target in a missing folder", a_, tmp_.File("x/y.txt"), CopyStep::kOpenTarget,
       FileCode::kNotFound},
      {"onto itself", a_, tmp_.File("A.TXT"), CopyStep::kOpenTarget, FileCode::kShareRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyStep step = CopyStep::kNone;
    EXPECT_EQ(CopyFile(c.source, c.target, CopyMode::kReplace, &step).code(), c.code);
    EXPECT_EQ(step, c.step);
  }
  EXPECT_EQ(testsupport::ReadWholeFile(a_), "aaaa");  // copying onto itself destroyed nothing
}

TEST_F(FileOperationsTest, TempFilesAreCreatedExclusivelyFromThePattern) {
  const std::string pattern = tmp_.File("S0######.$BB");
  File first;
  std::string first_name;
  ASSERT_TRUE(
      CreateTempFile(pattern, 1234567, ShareMode::kDenyReadWrite, &first, &first_name).ok());
  EXPECT_EQ(first_name, tmp_.File("S0234567.$BB"));  // the last six digits
  EXPECT_TRUE(first.writable());

  // The name is taken now, and a planted link must not be followed: both are skipped.
  ASSERT_EQ(::symlink(b_.c_str(), tmp_.File("S0234568.$BB").c_str()), 0);
  File second;
  std::string second_name;
  ASSERT_TRUE(CreateTempFile(pattern, 234567, ShareMode::kDenyNone, &second, &second_name).ok());
  EXPECT_EQ(second_name, tmp_.File("S0234569.$BB"));
  EXPECT_EQ(testsupport::ReadWholeFile(b_), "bb");

  File wrapped;
  std::string wrapped_name;
  ASSERT_TRUE(
      CreateTempFile(tmp_.File("T#.tmp"), 9, ShareMode::kDenyNone, &wrapped, &wrapped_name).ok());
  EXPECT_EQ(wrapped_name, tmp_.File("T9.tmp"));

  File fixed;
  std::string fixed_name;
  EXPECT_EQ(CreateTempFile(a_, 0, ShareMode::kDenyNone, &fixed, &fixed_name).code(),
            FileCode::kExists);
  EXPECT_EQ(
      CreateTempFile(tmp_.File("##########"), 0, ShareMode::kDenyNone, &fixed, &fixed_name).code(),
      FileCode::kInvalidArgument);
}

TEST_F(FileOperationsTest, TempFilesRunOutOfNames) {
  for (int digit = 0; digit < 10; ++digit)
    std::ofstream(tmp_.File("T" + std::to_string(digit))) << "";
  File file;
  std::string name;
  FileStatus status = CreateTempFile(tmp_.File("T#"), 3, ShareMode::kDenyNone, &file, &name);
  EXPECT_EQ(status.code(), FileCode::kExists);
  EXPECT_FALSE(file.is_open());
}

}  // namespace
}  // namespace platform
