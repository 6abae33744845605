// Regression tests for errors inside a record file's header transaction: a failing read or
// write (injected through the platform layer's file calls) or a damaged file must raise
// an error and leave the header lock free, or every other station would wait for it for
// ever. Also: damaged chains raise instead of looping, damaged headers refuse to open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "platform/files/file_system_calls.h"
#include "testsupport/child_process.h"

namespace {

using namespace lfile_test;

constexpr std::int64_t kNoFault = -1;
constexpr std::int64_t kSystemIoError = -5;  // EIO, as the system call reports it

// File calls that fail one read or one write at a chosen offset.
class FaultyCalls : public platform::FileSystemCalls {
 public:
  std::int64_t ReadAt(int os_file, void* dst, std::size_t n, std::int64_t offset) override {
    if (offset == fail_read_at) return kSystemIoError;
    return FileSystemCalls::ReadAt(os_file, dst, n, offset);
  }
  std::int64_t WriteAt(int os_file, const void* src, std::size_t n, std::int64_t offset) override {
    if (offset == fail_write_at) return kSystemIoError;
    return FileSystemCalls::WriteAt(os_file, src, n, offset);
  }
  std::int64_t Size(int os_file) override {
    if (fail_sizes) return kSystemIoError;
    return FileSystemCalls::Size(os_file);
  }
  std::int64_t fail_read_at = kNoFault;
  std::int64_t fail_write_at = kNoFault;
  bool fail_sizes = false;
};

class LFileFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeFile(); }

  // A file with L = 112: a record of 300 bytes in slots 128, 256, 384, and slot 512 free.
  void MakeFile() {
    CreateRecordFile(path_, 112);
    UsedFile file = Use(path_);
    std::int64_t position = 0, spare = 0;
    file->GetFree(&position);
    file->WriteDyn(position, Pattern(300, 1).data(), 300, nullptr);
    file->GetFree(&spare);
    file->SetFree(spare);
  }

  // True when a process-wide other handle gets the header lock at once.
  bool HeaderLockIsFree() {
    FileHandle probe;
    probe.Open(path_.c_str(), FileHandle::kShareDenyNone);
    LockOwner station("andere Station");
    const bool free = probe.FLock(0, &station) == 0;
    probe.Close();
    return free;
  }

  testsupport::TempDir dir_;
  const std::string path_ = dir_.File("QVT1AB00.REL");
};

TEST_F(LFileFaultTest, ErrorInsideATransactionReleasesTheHeaderLock) {
  struct Case {
    const char* what;
    std::int64_t fail_read_at;
    std::int64_t fail_write_at;
    std::function<void(LFile&)> act;
    const char* operation;  // the record file's operation named at the end of the text
  };
  const Case cases[] = {
      {"header read", 32, kNoFault, [](LFile& f) { f.TransOn(); }, "LD_GETINDEX"},
      {"header write", kNoFault, 32,
       [](LFile& f) {
         std::int64_t p;
         f.GetFree(&p);
       },
       "LD_WRITEINDEX"},
      {"free-list head read", 512, kNoFault,
       [](LFile& f) {
         std::int64_t p;
         f.GetFree(&p);
       },
       "LD_LREAD"},
      {"chain slot write", kNoFault, 256,
       [](LFile& f) { f.WriteDyn(128, Pattern(200, 2).data(), 200, nullptr); }, "LD_LWRITE"},
      {"chain slot read on delete", 384, kNoFault, [](LFile& f) { f.DeleteDyn(128, nullptr); },
       "LD_LREAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFile();
    UsedFile file = Use(path_);
    FaultyCalls faults;
    faults.fail_read_at = c.fail_read_at;
    faults.fail_write_at = c.fail_write_at;
    // The header is read from the file only where its head cannot be viewed, as when the
    // file's size cannot be asked.
    faults.fail_sizes = c.fail_read_at == 32;
    {
      platform::ScopedFileSystemCalls installed(&faults);
      try {
        c.act(*file);
        ADD_FAILURE() << "no error";
      } catch (const QVTFileError& error) {
        const std::string text = error.ErrorText().GetData();
        const std::string tail = path_ + " : " + c.operation;
        EXPECT_EQ(text.substr(0, 11), "FileHandle:") << text;
        EXPECT_NE(text.find(tail), std::string::npos) << text;
      }
    }
    EXPECT_EQ(file->TransactionDepth(), 0);
    EXPECT_TRUE(HeaderLockIsFree());
    // The file goes on working for this process too.
    std::int64_t position = 0;
    file->GetFree(&position);
    file->SetFree(position);
  }
}

TEST_F(LFileFaultTest, ErrorInsideACallersTransactionKeepsTheCallersLevel) {
  UsedFile file = Use(path_);
  file->TransOn();
  FaultyCalls faults;
  faults.fail_read_at = 512;
  {
    platform::ScopedFileSystemCalls installed(&faults);
    std::int64_t position = 0;
    EXPECT_THROW(file->GetFree(&position), QVTFileError);
  }
  EXPECT_EQ(file->TransactionDepth(), 1);
  EXPECT_FALSE(HeaderLockIsFree());
  file->TransOff();
  EXPECT_TRUE(HeaderLockIsFree());
}

TEST_F(LFileFaultTest, DamagedFilesRaiseAndReleaseTheHeaderLock) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
    std::function<void(LFile&)> act;
    const char* text;  // after the file name and " : "
    bool unchanged;    // the error came before anything was written
  };
  const Case cases[] = {
      {"free-list head in use",
       [](const std::string& path) { PatchBytes(path, 32 + fmt::kHdrFreeHead, Le64(256)); },
       [](LFile& f) {
         std::int64_t p;
         f.GetFree(&p);
       },
       "LD_GETFREEFalscher Blocktyp", true},
      {"free slot linked off the data slots",
       [](const std::string& path) { PatchBytes(path, 512 + fmt::kSlotNext, Le64(64)); },
       [](LFile& f) {
         std::int64_t p;
         f.GetFree(&p);
       },
       "LD_GETFREEVerwaltung freie Records", true},
      {"chain that loops, deleted",
       [](const std::string& path) { PatchBytes(path, 384 + fmt::kSlotNext, Le64(256)); },
       [](LFile& f) { f.DeleteDyn(128, nullptr); }, "LD_KILLRecord-Kennung zerst\xF6rt", false},
      {"chain that loops, rewritten longer",
       [](const std::string& path) { PatchBytes(path, 384 + fmt::kSlotNext, Le64(256)); },
       [](LFile& f) { f.WriteDyn(128, Pattern(600, 3).data(), 600, nullptr); },
       "LD_WRITERecord-Kennung zerst\xF6rt", false},
      {"chain through a free slot, rewritten",
       [](const std::string& path) { PatchBytes(path, 128 + fmt::kSlotNext, Le64(512)); },
       [](LFile& f) { f.WriteDyn(128, Pattern(300, 3).data(), 300, nullptr); },
       "LD_WRITERecord-Kennung zerst\xF6rt", false},
      {"chain that loops, read",
       [](const std::string& path) {
         PatchBytes(path, 384 + fmt::kSlotMarker, Le32(0x8000));
         PatchBytes(path, 384 + fmt::kSlotNext, Le64(384));
       },
       [](LFile& f) { ReadRecord(f, 128); }, "LD_READRecord-Kennung zerst\xF6rt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFile();
    c.damage(path_);
    UsedFile file = Use(path_);
    const std::vector<unsigned char> before = FileBytes(path_);
    try {
      c.act(*file);
      ADD_FAILURE() << "no error";
    } catch (const QVTFileError& error) {
      EXPECT_EQ(std::string(error.ErrorText().GetData()), path_ + " : " + c.text);
    }
    EXPECT_EQ(file->TransactionDepth(), 0);
    EXPECT_TRUE(HeaderLockIsFree());
    if (c.unchanged) {
      EXPECT_EQ(FileBytes(path_), before);
    }
  }
}

TEST_F(LFileFaultTest, DamagedHeaderIsRefusedOnOpen) {
  struct Case {
    const char* what;
    int offset;
    std::vector<unsigned char> bytes;
    const char* text;
  };
  const Case cases[] = {
      {"record length 0", fmt::kHdrRecordLength, Le32(0), "LD_OPENFalsche Recordl\xE4nge"},
      {"record length 40000", fmt::kHdrRecordLength, Le32(40000), "LD_OPENFalsche Recordl\xE4nge"},
      {"end off a slot", fmt::kHdrEnd, Le64(700), "LD_OPENVerwaltung freie Records"},
      {"free-list head behind the end", fmt::kHdrFreeHead, Le64(4096),
       "LD_OPENVerwaltung freie Records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFile();
    PatchBytes(path_, 32 + c.offset, c.bytes);
    try {
      Use(path_);
      ADD_FAILURE() << "opened";
    } catch (const QVTFileError& error) {
      EXPECT_EQ(std::string(error.ErrorText().GetData()), path_ + " : " + c.text);
    }
  }
}

TEST_F(LFileFaultTest, HeaderDamagedWhileOpenIsRefusedInTheTransaction) {
  UsedFile file = Use(path_);
  PatchBytes(path_, 32 + fmt::kHdrFreeHead, Le64(100));
  std::int64_t position = 0;
  try {
    file->GetFree(&position);
    ADD_FAILURE() << "no error";
  } catch (const QVTFileError& error) {
    EXPECT_EQ(std::string(error.ErrorText().GetData()),
              path_ + " : LD_GETINDEXVerwaltung freie Records");
  }
  EXPECT_EQ(file->TransactionDepth(), 0);
  EXPECT_TRUE(HeaderLockIsFree());
}

}  // namespace
