// Opening and closing tables: creation of missing files with the definition in the record
// file, the errors of opening, the reorganisation open with the stored definition,
// exclusive tables, the definition cache, replacing the index, a creation killed at every
// step, and a creation's files on the disk before the record file's name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/files/file.h"
#include "platform/files/file_system_calls.h"
#include "platform/files/file_operations.h"
#include "platform/files/folder.h"
#include "testsupport/file_kill.h"

namespace {

using tabletest::Installation;

std::string ErrorOf(void (*action)()) {
  try {
    action();
  } catch (const QVTError& error) {
    return error.ErrorText().GetData();
  }
  return "<no error>";
}

class TableOpen : public ::testing::Test {
 protected:
  void Rewrite(void (*adjust)(QVTFile&)) {
    QVTFile table;
    tabletest::BuildCustomerDefinition(table);
    adjust(table);
    tabletest::WriteFile(inst_.File("AA.DB"),
                         tabletest::DefinitionFile(tabletest::DefinitionImage(table)));
    ClearDBMap();
  }

  Installation inst_;
};

TEST_F(TableOpen, MissingTableIsCreatedWithItsDefinitionAndKeyPaths) {
  {
    QVTFile table;
    ASSERT_EQ(table.Open("AAXY"), 0);  // the first two characters name the table
    EXPECT_TRUE(table.IsOpenFile());
    EXPECT_EQ(table.Buffer().RecType(), 0);
    EXPECT_EQ(table.Files().GetUseCount(), 1);
    EXPECT_EQ(std::string(table.Files().RecordFilePath().GetData()), inst_.File("QVT1AA00.REL"));
    table.Close();
    EXPECT_FALSE(table.IsOpenFile());
  }
  EXPECT_EQ(FileExists(inst_.File("QVT1AA00.REL").c_str()), 1);
  EXPECT_EQ(FileExists(inst_.File("QVT1AA00.IDX").c_str()), 1);
  EXPECT_EQ(FileExists(inst_.File("QVT1AA00.TMP").c_str()), 0);
  EXPECT_EQ(FileExists(inst_.File("QVT1AA00.LCK").c_str()), 0);

  // The record file carries the definition it was made with.
  QVTFile stored;
  stored.DBDOpenRel("AA");
  QVTFile designed;
  tabletest::BuildCustomerDefinition(designed);
  EXPECT_EQ(tabletest::DefinitionImage(stored), tabletest::DefinitionImage(designed));
  QVTFileInfo info;
  stored.Locks().FileInfo(info);
  EXPECT_NE(info.record_file.user_block_position, 0);
  EXPECT_EQ(info.record_file.slot_count, 0);
  stored.Close();

  // One key path per key, named by the table and the key number.
  IsamFile* index = UseIsamFile(inst_.File("QVT1AA00.IDX").c_str(), 64, 10, 1, 0);
  ASSERT_NE(index, nullptr);
  LockOwner owner("test");
  EXPECT_GT(index->FindPath("AA.1", &owner), 0);
  EXPECT_GT(index->FindPath("AA.2", &owner), 0);
  EXPECT_EQ(index->FindPath("AA.3", &owner), 0);
  ReleaseIsamFile(index);
}

// A creation killed at any step leaves no record file or a whole one with its definition;
// the next creation takes over what the killed one left and leaves nothing behind.
TEST_F(TableOpen, ACreationKilledAtEveryStepLeavesNoRecordFileOrAWholeOne) {
  QVTFile designed;
  tabletest::BuildCustomerDefinition(designed);
  const std::vector<unsigned char> definition = tabletest::DefinitionImage(designed);
  const std::string record_file = inst_.File("QVT1AA00.REL");
  auto storedDefinition = [&] {
    QVTFile stored;
    stored.DBDOpenRel("AA");
    std::vector<unsigned char> image = tabletest::DefinitionImage(stored);
    stored.Close();
    return image;
  };
  const int steps = testsupport::ForEveryKill(
      [&] {
        // A record file made whole by a run killed later is taken away, so that every run
        // creates; what a killed run left beside it stays for the next one.
        ClearDBMap();
        if (FileExists(record_file.c_str()) == 1) {
          (void)platform::DeleteFile(record_file);
          (void)platform::DeleteFile(inst_.File("QVT1AA00.IDX"));
        }
      },
      [&] {
        try {
          QVTFile table;
          if (table.Open("AA") == 0) table.Close();
        } catch (const QVTError&) {
          // the killed creation's error, reported to its user
        }
      },
      [&](int kill_at) {
        ClearDBMap();
        if (FileExists(record_file.c_str()) == 1) {
          EXPECT_EQ(storedDefinition(), definition) << "killed at step " << kill_at;
        }
      },
      [&] {
        ClearDBMap();
        EXPECT_EQ(storedDefinition(), definition);
        EXPECT_EQ(FileExists(inst_.File("QVT1AA00.TMP").c_str()), 0);
        EXPECT_EQ(FileExists(inst_.File("QVT1AA00.LCK").c_str()), 0);
      });
  EXPECT_GE(steps, 3);
}

// Writes the system may keep in memory and put on the disk in any order: a creation whose
// record file's name reached the disk before the file's bytes (or before its index) leaves
// an empty or unreadable table after a power cut. The seam notes each sync as it happens
// with what the folder holds at that moment.
class SyncWatch : public platform::FileSystemCalls {
 public:
  explicit SyncWatch(std::string record_file) : record_file_(std::move(record_file)) {}
  struct Noted {
    std::string what;  // the file's name, or "folder"
    bool record_file_named;
  };
  int Sync(int os_file) override {
    char target[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(os_file);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    const std::string path = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "?";
    Note(path.substr(path.rfind('/') + 1));
    return FileSystemCalls::Sync(os_file);
  }
  int SyncFolder(const char* folder) override {
    Note("folder");
    return FileSystemCalls::SyncFolder(folder);
  }
  std::vector<Noted> syncs;

 private:
  void Note(std::string what) { syncs.push_back({std::move(what), ::access(record_file_.c_str(), F_OK) == 0}); }
  std::string record_file_;
};

TEST_F(TableOpen, ANewTableIsOnTheDiskBeforeItsRecordFileIsNamed) {
  const std::string record_file = inst_.File("QVT1AA00.REL");
  SyncWatch watch(record_file);
  {
    platform::ScopedFileSystemCalls installed(&watch);
    QVTFile table;
    ASSERT_EQ(table.Open("AA"), 0);
    table.Close();
  }
  ASSERT_EQ(FileExists(record_file.c_str()), 1);
  auto first = [&](const std::string& what, std::size_t from = 0) {
    for (std::size_t at = from; at < watch.syncs.size(); ++at)
      if (watch.syncs[at].what == what) return at;
    return watch.syncs.size();
  };
  std::string seen;
  for (const SyncWatch::Noted& sync : watch.syncs) seen += sync.what + (sync.record_file_named ? "+ " : " ");
  // The index and its name, then the record file's bytes, all before the record file's
  // name; that name is made durable too.
  const std::size_t index = first("QVT1AA00.IDX");
  const std::size_t index_named = first("folder", index);
  const std::size_t bytes = first("QVT1AA00.TMP", index_named);
  const std::size_t named = first("folder", bytes);
  ASSERT_LT(named, watch.syncs.size()) << seen;
  EXPECT_FALSE(watch.syncs[index_named].record_file_named) << seen;
  EXPECT_FALSE(watch.syncs[bytes].record_file_named) << seen;
  EXPECT_TRUE(watch.syncs[named].record_file_named) << seen;
}

// Stages the races of creating a missing table at the moments they happen:
//  - the creator's first open of the lock file gets a file whose name the previous
//    holder's delete has just taken, while another creator already holds a new lock file
//    of that name (and lets go once the creator finds it locked);
//  - at every close while the record file exists, another station opens that for writing.
class CreationRaceStager : public platform::FileSystemCalls {
 public:
  explicit CreationRaceStager(const Installation& inst)
      : lock_path_(inst.File("QVT1AA00.LCK")),
        temporary_path_(inst.File("QVT1AA00.TMP")),
        record_path_(inst.File("QVT1AA00.REL")) {}

  int Open(const char* native_path, int flags, unsigned mode) override {
    const int file = FileSystemCalls::Open(native_path, flags, mode);
    if (busy_) return file;
    busy_ = true;
    if (file >= 0 && !staged_ && native_path == lock_path_) {
      staged_ = true;
      ::unlink(native_path);
      if (!other_creator_.Open(lock_path_, {.write = true, .create = true}).ok() ||
          !other_creator_.LockBytes(0, 1).ok())
        staging_failed_ = true;
    }
    if ((flags & O_CREAT) != 0 && native_path == temporary_path_ && other_creator_.is_open())
      created_while_other_holds_ = true;
    busy_ = false;
    return file;
  }

  int SetLock(int os_file, platform::ByteLock lock, std::int64_t offset,
              std::int64_t length) override {
    const int rc = FileSystemCalls::SetLock(os_file, lock, offset, length);
    if (!busy_ && rc < 0 && lock == platform::ByteLock::kExclusive && offset == 0 &&
        other_creator_.is_open()) {
      busy_ = true;
      (void)other_creator_.Close();
      busy_ = false;
    }
    return rc;
  }

  int Close(int os_file) override {
    if (!busy_ && platform::IsFile(record_path_)) {
      busy_ = true;
      platform::File station;
      const platform::FileStatus status = station.Open(record_path_, {.write = true});
      if (!status.ok()) refusals_.push_back(status.text());
      (void)station.Close();
      busy_ = false;
    }
    return FileSystemCalls::Close(os_file);
  }

  void EndStaging() { (void)other_creator_.Close(); }

  bool staged_ = false;
  bool staging_failed_ = false;
  bool created_while_other_holds_ = false;
  std::vector<std::string> refusals_;

 private:
  const std::string lock_path_;
  const std::string temporary_path_;
  const std::string record_path_;
  bool busy_ = false;
  platform::File other_creator_;
};

TEST_F(TableOpen, CreationKeepsToItsLockAndNeverHoldsTheNewRecordFile) {
  CreationRaceStager stager(inst_);
  QVTFile table;
  {
    platform::ScopedFileSystemCalls installed(&stager);
    ASSERT_EQ(table.Open("AA"), 0);
    stager.EndStaging();
  }
  ASSERT_TRUE(stager.staged_);
  ASSERT_FALSE(stager.staging_failed_);
  EXPECT_FALSE(stager.created_while_other_holds_);
  EXPECT_TRUE(stager.refusals_.empty()) << stager.refusals_.front();
  tabletest::Insert(table, 7, "Sieben", "Ort7");
  EXPECT_EQ(tabletest::ScanNrs(table, 1), std::vector<int>{7});
  table.Close();
  EXPECT_EQ(FileExists(inst_.File("QVT1AA00.LCK").c_str()), 0);
  EXPECT_EQ(FileExists(inst_.File("QVT1AA00.TMP").c_str()), 0);
}

// A lock file whose name never leads to the file the creator holds (each open of it loses
// its name at once) ends the creation with an error instead of a creator trying for ever.
class LockFileLosingItsName : public platform::FileSystemCalls {
 public:
  explicit LockFileLosingItsName(std::string lock_path) : lock_path_(std::move(lock_path)) {}
  int Open(const char* native_path, int flags, unsigned mode) override {
    const int file = FileSystemCalls::Open(native_path, flags, mode);
    if (file >= 0 && native_path == lock_path_) ::unlink(native_path);
    return file;
  }

 private:
  const std::string lock_path_;
};

TEST_F(TableOpen, CreationGivesUpOnALockFileThatNeverKeepsItsName) {
  LockFileLosingItsName calls(inst_.File("QVT1AA00.LCK"));
  std::string error;
  {
    platform::ScopedFileSystemCalls installed(&calls);
    QVTFile table;
    try {
      table.Open("AA");
    } catch (const QVTError& e) {
      error = e.ErrorText().GetData();
    }
  }
  EXPECT_NE(error.find("never stays under its name"), std::string::npos) << error;
  EXPECT_EQ(FileExists(inst_.File("QVT1AA00.REL").c_str()), 0);
}

TEST_F(TableOpen, OpeningErrors) {
  QVTFile open;
  open.Open("AA");
  struct Case {
    const char* what;
    std::string expected;
    void (*action)();
  };
  static QVTFile* shared = nullptr;
  shared = &open;
  const Case cases[] = {
      {"open twice", "Datei bereits ge\xF6" "ffnet OPEN : AA ", [] { shared->Open("AA"); }},
      {"no definition file",
       inst_.File("ZZ.DB") + " nicht gefunden",
       [] {
         QVTFile table;
         table.Open("ZZ");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorOf(c.action), c.expected);
  }
  try {
    QVTFile table;
    table.Open("ZZ");
  } catch (const QVTFileError& error) {
    EXPECT_EQ(error.ErrorCode(), 10);
  }
}

TEST_F(TableOpen, ChangedRecordLengthIsReported) {
  { QVTFile().Open("AA"); }
  Rewrite([](QVTFile& t) {
    t.Definition().SetBufferLength(t.Definition().BufferLength() + 1);
    t.Definition().SetRecordLength(t.Definition().RecordLength() + 1);
  });
  QVTFile table;
  try {
    table.Open("AA");
    FAIL() << "opened";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "AA : Satzl\xE4nge ge\xE4ndert 64 neu : 63 alt");
  }
  // The failed open kept the record file; trying again gives it back first.
  EXPECT_EQ(table.Files().GetUseCount(), 1);
  EXPECT_THROW(table.Open("AA"), QVTError);
  EXPECT_EQ(table.Files().GetUseCount(), 1);
  table.Close();
  EXPECT_EQ(table.Files().GetUseCount(), 0);
}

TEST_F(TableOpen, UnknownFileTypeIsRefused) {
  Rewrite([](QVTFile& t) { t.Definition().SetFileType(4); });
  EXPECT_EQ(ErrorOf([] { QVTFile().Open("AA"); }), "Typ nicht implementiert");
}

TEST_F(TableOpen, DefinitionOnlyOpensNoFile) {
  QVTFile table;
  EXPECT_EQ(table.Open("AA", true), 0);
  EXPECT_FALSE(table.IsOpenFile());
  EXPECT_EQ(table.Keys().KeyCount(), 2);
  EXPECT_EQ(FileExists(inst_.File("QVT1AA00.REL").c_str()), 0);
}

TEST_F(TableOpen, DefinitionsAreCachedUntilClearDBMap) {
  { QVTFile().Open("AA", true); }
  Rewrite([](QVTFile& t) { t.Definition().SetNames("Kunden neu", "AA", ""); });
  {
    QVTFile table;
    tabletest::Installation::UsePaths(inst_.Folder());  // clears the cache
    table.Open("AA", true);
    EXPECT_STREQ(table.Definition().GetFullName(), "Kunden neu");
  }
  QVTFile table;
  tabletest::WriteFile(inst_.File("AA.DB"), {0, 0});  // damaged, but the cache answers
  table.Open("AA", true);
  EXPECT_STREQ(table.Definition().GetFullName(), "Kunden neu");
}

TEST_F(TableOpen, ReorgOpenUsesTheStoredDefinitionAndExcludesOthers) {
  { QVTFile().Open("AA"); }
  Rewrite([](QVTFile& t) { t.Definition().SetNames("Kunden neu", "AA", ""); });
  QVTFile reorg;
  ASSERT_EQ(reorg.ReorgOpen("AA"), 0);
  EXPECT_TRUE(reorg.Files().IsReorg());
  EXPECT_STREQ(reorg.Definition().GetFullName(), "Kunden");
  QVTFile other;
  EXPECT_THROW(other.Open("AA"), QVTFileError);
  other.Close();
  reorg.Close();
  EXPECT_EQ(reorg.Files().TransactionNesting(), 0);
  QVTFile again;
  EXPECT_EQ(again.Open("AA"), 0);
  EXPECT_STREQ(again.Definition().GetFullName(), "Kunden neu");
}

TEST_F(TableOpen, ReorgOpenOfAMissingTableCreatesIt) {
  QVTFile reorg;
  ASSERT_EQ(reorg.ReorgOpen("AA"), 0);
  EXPECT_TRUE(reorg.IsOpenFile());
  EXPECT_EQ(FileExistsEx(inst_.File("QVT1AA00.REL").c_str()), 2);  // exists, held exclusively
}

TEST_F(TableOpen, ExclusiveTableHoldsOneTransactionWhileOpen) {
  Rewrite([](QVTFile& t) { t.Definition().SetOptions(QVTFile::kOptionExclusive); });
  QVTFile table;
  table.Open("AA");
  EXPECT_EQ(table.Files().TransactionNesting(), 1);
  table.Locks().d_trans_on();
  table.Locks().d_trans_off();
  EXPECT_EQ(table.Files().TransactionNesting(), 1);
  table.Close();
  EXPECT_EQ(table.Files().TransactionNesting(), 0);

  QVTFile reorg;
  reorg.ReorgOpen("AA");
  reorg.Close();
  EXPECT_EQ(reorg.Files().TransactionNesting(), 0);
}

TEST_F(TableOpen, RemoveFileDeletesBothFilesAndRefusesWhileInUse) {
  QVTFile user;
  user.Open("AA");
  QVTFile remover;
  remover.Open("AA");
  EXPECT_THROW(remover.RemoveFile(), QVTFileError);  // `user` still has it open
  user.Close();
  EXPECT_EQ(remover.RemoveFile(), 0);
  EXPECT_EQ(FileExists(inst_.File("QVT1AA00.REL").c_str()), 0);
  EXPECT_EQ(FileExists(inst_.File("QVT1AA00.IDX").c_str()), 0);
}

}  // namespace
