// Tests of the record file's layout and records in one process: the bytes of new files
// against golden images, slot allocation and the free list, variable-length chains as
// they lie in the file, record scans, transactions, and ResetFile beside a user block.
#include "Qvtdb/records/lfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Qvtdb/tests/file_call_counters.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "platform/files/file_system_calls.h"
#include "testsupport/child_process.h"

namespace {

using namespace lfile_test;

class LFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name = "QVT1AA00.REL") const { return dir_.File(name); }
  testsupport::TempDir dir_;
};

TEST_F(LFileTest, NewFileEqualsGoldenImage) {
  const std::vector<unsigned char> block = {'D', 'E', 'F', 'I', 'N', 'I', 'T', 'I', 'O', 'N'};
  struct Case {
    const char* what;
    const std::vector<unsigned char>* user_block;
    std::string golden;
  };
  const Case cases[] = {
      {"without user block", nullptr,
       // banner "Q.V.T.-Software GmbH 1995" LF 1A 00, then zeros to byte 32
       "51 2E 56 2E 54 2E 2D 53 6F 66 74 77 61 72 65 20"
       "47 6D 62 48 20 31 39 39 35 0A 1A 00 00 00 00 00"
       // slot size 128, record length 112, free-list head 0
       "80 00 00 00 70 00 00 00 00 00 00 00 00 00 00 00"
       // end 128, free count 0
       "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
       // continuation count 0, directory position 0
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
       // key paths 0, directory size 0, first data position 128
       "00 00 00 00 00 00 00 00 80 00 00 00 00 00 00 00"
       // user block position 0, length 0, zero
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
       // rest of slot 0
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"with a user block of 10 bytes", &block,
       "51 2E 56 2E 54 2E 2D 53 6F 66 74 77 61 72 65 20"
       "47 6D 62 48 20 31 39 39 35 0A 1A 00 00 00 00 00"
       "80 00 00 00 70 00 00 00 00 00 00 00 00 00 00 00"
       // end 256: the user block takes slot 1
       "00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
       // first data position 256
       "00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00"
       // user block position 128, length 10
       "80 00 00 00 00 00 00 00 0A 00 00 00 00 00 00 00"
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
       // the user block at 128
       "44 45 46 49 4E 49 54 49 4F 4E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path();
    CreateRecordFile(path, 112, c.user_block ? c.user_block->data() : nullptr,
                     c.user_block ? static_cast<int>(c.user_block->size()) : 0);
    EXPECT_EQ(FileBytes(path), Hex(c.golden));
  }
}

TEST_F(LFileTest, OpenedFileReportsItsHeader) {
  const std::vector<unsigned char> block(300, 0x5A);
  CreateRecordFile(Path(), 240, block.data(), static_cast<int>(block.size()));
  UsedFile file = Use(Path());
  EXPECT_EQ(file->GetLen(), 240);
  EXPECT_EQ(file->SlotSize(), 256);
  EXPECT_EQ(file->UseCount(), 1);
  LFileInfo info;
  file->FileInfo(info);
  EXPECT_EQ(info.slot_size, 256);
  EXPECT_EQ(info.record_length, 240);
  EXPECT_EQ(info.user_block_position, 256);
  EXPECT_EQ(info.user_block_length, 300);
  EXPECT_EQ(info.first_data_position, 256 + 512);  // 300 bytes take two slots
  EXPECT_EQ(info.end, 768);
  EXPECT_EQ(info.slot_count, 0);
  EXPECT_TRUE(info.share_flag);
  EXPECT_EQ(file->FileSize(), 768);
}

TEST_F(LFileTest, GetFreeTakesTheFreeListHeadOrGrowsTheFile) {
  CreateRecordFile(Path(), 112);
  UsedFile file = Use(Path());
  std::int64_t a = 0, b = 0, again = 0;
  file->GetFree(&a);
  file->GetFree(&b);
  EXPECT_EQ(a, 128);
  EXPECT_EQ(b, 256);
  EXPECT_EQ(file->FileSize(), 384);

  file->SetFree(a);
  LFileInfo info;
  file->FileInfo(info);
  EXPECT_EQ(info.free_head, a);
  EXPECT_EQ(info.free_count, 1);
  EXPECT_EQ(SlotAt(FileBytes(Path()), a).marker, 0);

  file->GetFree(&again);
  EXPECT_EQ(again, a);
  file->FileInfo(info);
  EXPECT_EQ(info.free_head, 0);
  EXPECT_EQ(info.free_count, 0);
  EXPECT_EQ(info.end, 384);
}

// ClearFreeRecs inside a caller's transaction keeps what that transaction changed: a
// fresh header read there would give the slot taken before out a second time.
TEST_F(LFileTest, ClearFreeRecsForgetsTheListAndKeepsTheEnd) {
  CreateRecordFile(Path(), 112);
  UsedFile file = Use(Path());
  std::int64_t a = 0, b = 0, c = 0;
  file->GetFree(&a);
  file->SetFree(a);
  file->TransOn();
  file->GetFree(&b);  // the list's only slot
  file->GetFree(&c);  // grows the file
  file->SetFree(b);
  file->ClearFreeRecs();
  file->TransOff();
  LFileInfo info;
  file->FileInfo(info);
  EXPECT_EQ(info.free_head, 0);
  EXPECT_EQ(info.free_count, 0);
  EXPECT_EQ(info.end, 384);
  std::int64_t next = 0;
  file->GetFree(&next);
  EXPECT_EQ(next, 384);
}

TEST_F(LFileTest, UseFileOpensTheTableServersGateOnce) {
  CreateRecordFile(Path(), 112);
  UsedFile file = Use(Path());
  EXPECT_TRUE(file->TBLServLock(0));
  EXPECT_FALSE(file->TBLServLock(0));
  file->TBLServUnlock();
  EXPECT_TRUE(file->TBLServLock(10));
}

TEST_F(LFileTest, VariableLengthRecordChainsAndShrinks) {
  CreateRecordFile(Path(), 112);
  UsedFile file = Use(Path());
  std::int64_t first = 0;
  file->GetFree(&first);
  const std::vector<unsigned char> long_record = Pattern(300, 1);
  ASSERT_EQ(file->WriteDyn(first, long_record.data(), 300, nullptr), 0);

  std::vector<unsigned char> bytes = FileBytes(Path());
  const SlotHead head1 = SlotAt(bytes, first);
  const SlotHead head2 = SlotAt(bytes, head1.next);
  const SlotHead head3 = SlotAt(bytes, head2.next);
  EXPECT_EQ(head1.marker, 300);
  EXPECT_EQ(head2.marker, 188 | 0x8000);
  EXPECT_EQ(head3.marker, 76 | 0x8000);
  EXPECT_EQ(head3.next, 0);
  EXPECT_EQ(HeaderOf(bytes).continuation_count, 2);
  EXPECT_EQ(ReadRecord(*file, first, 1000), long_record);
  EXPECT_EQ(ReadRecord(*file, first, 150),
            std::vector<unsigned char>(long_record.begin(), long_record.begin() + 150));

  std::int64_t scan = 0;
  EXPECT_EQ(file->NextRecord(&scan), 0);
  EXPECT_EQ(scan, first);
  EXPECT_EQ(file->NextRecord(&scan), -1);

  const std::vector<unsigned char> short_record = Pattern(100, 2);
  ASSERT_EQ(file->WriteDyn(first, short_record.data(), 100, nullptr), 0);
  bytes = FileBytes(Path());
  EXPECT_EQ(SlotAt(bytes, first).marker, 100);
  EXPECT_EQ(SlotAt(bytes, first).next, 0);
  EXPECT_EQ(SlotAt(bytes, head1.next).marker, 0);
  EXPECT_EQ(SlotAt(bytes, head2.next).marker, 0);
  const fmt::Header header = HeaderOf(bytes);
  EXPECT_EQ(header.continuation_count, 0);
  EXPECT_EQ(header.free_count, 2);
  EXPECT_EQ(ReadRecord(*file, first), short_record);

  // Growing again reuses the two freed slots instead of extending the file.
  ASSERT_EQ(file->WriteDyn(first, long_record.data(), 300, nullptr), 0);
  EXPECT_EQ(ReadRecord(*file, first), long_record);
  EXPECT_EQ(HeaderOf(FileBytes(Path())).end, header.end);
}

TEST_F(LFileTest, DeletedRecordsReadAsDeleted) {
  CreateRecordFile(Path(), 112);
  UsedFile file = Use(Path());
  std::int64_t position = 0;
  file->GetFree(&position);
  const std::vector<unsigned char> record = Pattern(250, 3);
  file->WriteDyn(position, record.data(), 250, nullptr);
  ASSERT_EQ(file->DeleteDyn(position, nullptr), 0);

  int result = -1;
  EXPECT_TRUE(ReadRecord(*file, position, 1000, &result).empty());
  EXPECT_EQ(result, 51);
  // The fixed-length read does not look at the marker: the old bytes come back.
  std::vector<unsigned char> stale(112);
  file->Read(position, stale.data(), nullptr);
  EXPECT_EQ(stale, std::vector<unsigned char>(record.begin(), record.begin() + 112));

  const fmt::Header after_delete = HeaderOf(FileBytes(Path()));
  EXPECT_EQ(after_delete.free_count, 3);
  EXPECT_EQ(after_delete.continuation_count, 0);
  // A second delete (two stations deleting one record) changes nothing.
  EXPECT_EQ(file->DeleteDyn(position, nullptr), 51);
  EXPECT_EQ(HeaderOf(FileBytes(Path())), after_delete);
}

TEST_F(LFileTest, NextRecordSkipsFreeAndContinuationSlots) {
  CreateRecordFile(Path(), 112);
  UsedFile file = Use(Path());
  std::int64_t scan = 0;
  EXPECT_EQ(file->NextRecord(&scan), -1);

  std::int64_t fixed = 0, chained = 0, freed = 0, last = 0;
  file->GetFree(&fixed);
  file->Write(fixed, Pattern(112, 4).data());
  file->GetFree(&chained);
  file->WriteDyn(chained, Pattern(400, 5).data(), 400, nullptr);
  file->GetFree(&freed);
  file->SetFree(freed);
  file->GetFree(&last);  // takes `freed` again
  file->GetFree(&last);
  file->WriteDyn(last, Pattern(10, 6).data(), 10, nullptr);

  std::vector<std::int64_t> found;
  for (scan = 0; file->NextRecord(&scan) == 0;) found.push_back(scan);
  EXPECT_EQ(found, (std::vector<std::int64_t>{fixed, chained, last}));
}

// A header whose end lay far beyond the file made a scan read empty slot after empty slot
// for hours; the scan stops at the physical end.
// A header whose end lies far behind the file (damaged) is refused at open, naming the
// file and the end, instead of the first free-slot request growing the file to it. An
// end a little behind the file (a transaction that could not grow it) is accepted.
TEST_F(LFileTest, AHeaderEndFarBehindTheFileIsRefused) {
  CreateRecordFile(Path(), 112);
  std::int64_t record = 0;
  {
    UsedFile file = Use(Path());
    file->GetFree(&record);
    file->Write(record, Pattern(112, 4).data());
  }
  const std::size_t saved = FileBytes(Path()).size();
  PatchBytes(Path(), fmt::kHeaderOffset + fmt::kHdrEnd, Le64(std::int64_t{1} << 40));
  try {
    UsedFile file = Use(Path());
    ADD_FAILURE() << "opened";
  } catch (const QVTFileError& error) {
    const std::string text = error.ErrorText().GetData();
    EXPECT_NE(text.find("QVT1AA00.REL"), std::string::npos) << text;
    EXPECT_NE(text.find("Position 1099511627776"), std::string::npos) << text;
  }
  EXPECT_EQ(FileBytes(Path()).size(), saved);
  // A free-list head far behind the file comes with such an end: refused the same way.
  PatchBytes(Path(), fmt::kHeaderOffset + fmt::kHdrEnd, Le64(std::int64_t{1} << 62));
  PatchBytes(Path(), fmt::kHeaderOffset + fmt::kHdrFreeHead, Le64(std::int64_t{1} << 61));
  PatchBytes(Path(), fmt::kHeaderOffset + fmt::kHdrFreeCount, Le64(1));
  EXPECT_THROW(Use(Path()), QVTFileError);
  EXPECT_EQ(FileBytes(Path()).size(), saved);

  PatchBytes(Path(), fmt::kHeaderOffset + fmt::kHdrFreeHead, Le64(0));
  PatchBytes(Path(), fmt::kHeaderOffset + fmt::kHdrFreeCount, Le64(0));
  PatchBytes(Path(), fmt::kHeaderOffset + fmt::kHdrEnd, Le64(record + 128 * 16));
  UsedFile file = Use(Path());
  std::int64_t scan = 0;
  EXPECT_EQ(file->NextRecord(&scan), 0);
  EXPECT_EQ(scan, record);
  EXPECT_EQ(file->NextRecord(&scan), -1);
}

// A slot position behind the end (a client's, or a damaged link's) is never written: the
// file would grow to wherever it points.
TEST_F(LFileTest, AWriteBehindTheEndIsRefusedAndTheFileKeepsItsSize) {
  CreateRecordFile(Path(), 112);
  UsedFile file = Use(Path());
  std::int64_t record = 0;
  file->GetFree(&record);
  file->Write(record, Pattern(112, 1).data());
  for (const std::int64_t far : {record + 128 * 2, std::int64_t{1} << 40, std::int64_t{1} << 61}) {
    SCOPED_TRACE(far);
    try {
      file->Write(far, Pattern(112, 2).data());
      ADD_FAILURE() << "written";
    } catch (const QVTFileError& error) {
      EXPECT_NE(std::string(error.ErrorText().GetData()).find("Position " + std::to_string(far)),
                std::string::npos);
    }
  }
  file->Write(record + 128, Pattern(112, 3).data());  // at the end: one slot more
  EXPECT_LT(FileBytes(Path()).size(), std::size_t{1} << 20);
}

// Counts the header lock's system calls and the header's reads and writes.
class HeaderCallCounter : public platform::FileSystemCalls {
 public:
  int SetLock(int os_file, platform::ByteLock lock, std::int64_t offset,
              std::int64_t length) override {
    if (offset == 0) ++(lock == platform::ByteLock::kUnlock ? unlocks : locks);
    return FileSystemCalls::SetLock(os_file, lock, offset, length);
  }
  std::int64_t ReadAt(int os_file, void* dst, std::size_t n, std::int64_t offset) override {
    if (offset == fmt::kHeaderOffset) ++header_reads;
    return FileSystemCalls::ReadAt(os_file, dst, n, offset);
  }
  std::int64_t WriteAt(int os_file, const void* src, std::size_t n, std::int64_t offset) override {
    if (offset == fmt::kHeaderOffset) ++header_writes;
    return FileSystemCalls::WriteAt(os_file, src, n, offset);
  }
  int locks = 0, unlocks = 0, header_reads = 0, header_writes = 0;
};

TEST_F(LFileTest, NestedTransactionsLockReadAndWriteTheHeaderOnce) {
  CreateRecordFile(Path(), 112);
  UsedFile file = Use(Path());
  HeaderCallCounter counter;
  platform::ScopedFileSystemCalls installed(&counter);
  std::int64_t a = 0, b = 0;
  file->TransOn();
  file->TransOn();
  file->GetFree(&a);
  file->TransOff();
  EXPECT_EQ(HeaderOf(FileBytes(Path())).end, 128);  // nothing written inside
  file->GetFree(&b);
  EXPECT_EQ(file->TransactionDepth(), 1);
  file->TransOff();
  EXPECT_EQ(file->TransactionDepth(), 0);
  EXPECT_EQ(HeaderOf(FileBytes(Path())).end, 384);
  file->TransOff();  // at depth 0 nothing happens
  EXPECT_EQ(file->TransactionDepth(), 0);
  EXPECT_EQ(counter.locks, 1);
  EXPECT_EQ(counter.unlocks, 1);
  // The header is looked at in the view of the file's head, not read.
  EXPECT_EQ(counter.header_reads, 0);
  EXPECT_EQ(counter.header_writes, 1);

  // A transaction that changes nothing does not write the header.
  file->TransOn();
  file->TransOff();
  EXPECT_EQ(counter.header_reads, 0);
  EXPECT_EQ(counter.header_writes, 1);
}

// The header kept between transactions is only a hint: a scan must find the records that
// another station appended since this one last looked at the header.
// Counts the queries of a file's size and the syncs.
class SizeCallCounter : public platform::FileSystemCalls {
 public:
  std::int64_t Size(int os_file) override {
    ++sizes;
    return FileSystemCalls::Size(os_file);
  }
  int Sync(int os_file) override {
    ++syncs;
    return FileSystemCalls::Sync(os_file);
  }
  int sizes = 0, syncs = 0;
};

// A transaction that appends a record writes the new slot itself, so the file is long
// enough: no size query and no sync at its end, insert after insert. (The first
// transaction after the open asks the size once, to view the file's head.)
TEST_F(LFileTest, AppendingTransactionsNeitherQueryTheSizeNorSync) {
  CreateRecordFile(Path(), 112);
  UsedFile file = Use(Path());
  file->TransOn();
  file->TransOff();
  SizeCallCounter counter;
  platform::ScopedFileSystemCalls installed(&counter);
  for (int n = 0; n < 100; ++n) {
    std::int64_t position = 0;
    file->TransOn();
    file->GetFree(&position);
    file->Write(position, Pattern(112, n).data());
    file->TransOff();
  }
  EXPECT_EQ(counter.sizes, 0);
  EXPECT_EQ(counter.syncs, 0);
  EXPECT_EQ(HeaderOf(FileBytes(Path())).end, 128 + 100 * 128);
}

// A slot appended under the header lock lies behind every record another holder could
// have locked, so its write asks nobody; a slot taken again from the free list is asked
// about as before.
TEST_F(LFileTest, OnlyAppendedSlotsAreWrittenWithoutALockTest) {
  CreateRecordFile(Path(), 112);
  UsedFile file = Use(Path());
  qvtdb_test::LockTestCounter counter;
  platform::ScopedFileSystemCalls installed(&counter);
  auto insert = [&](int seed) {
    std::int64_t position = 0;
    file->TransOn();
    file->GetFree(&position);
    file->Write(position, Pattern(112, seed).data());
    file->TransOff();
    return position;
  };
  const std::int64_t first = insert(1);
  insert(2);
  EXPECT_EQ(counter.tests, 0);
  file->TransOn();
  file->SetFree(first);
  file->TransOff();
  const int before_reuse = counter.tests;  // freeing wrote the slot below the end
  EXPECT_EQ(insert(3), first);
  EXPECT_EQ(counter.tests, before_reuse + 1);
  std::vector<unsigned char> back(112);
  file->Read(first, back.data(), nullptr);
  EXPECT_EQ(back, Pattern(112, 3));
}

TEST_F(LFileTest, ScanFindsRecordsAnotherStationAppended) {
  CreateRecordFile(Path(), 112);
  UsedFile reader = Use(Path());
  UsedFile writer = Use(Path());
  std::int64_t scan = 0;
  EXPECT_EQ(reader->NextRecord(&scan), -1);
  std::int64_t position = 0;
  writer->GetFree(&position);
  writer->WriteDyn(position, Pattern(20, 1).data(), 20, nullptr);
  scan = 0;
  EXPECT_EQ(reader->NextRecord(&scan), 0);
  EXPECT_EQ(scan, position);
  EXPECT_EQ(ReadRecord(*reader, position), Pattern(20, 1));
}

TEST_F(LFileTest, ResetFileKeepsTheUserBlock) {
  const std::vector<unsigned char> definition = Pattern(200, 7);
  CreateRecordFile(Path(), 112, definition.data(), static_cast<int>(definition.size()));
  UsedFile file = Use(Path());
  const std::int64_t first_data = file->HeaderCopy().first_data_position;
  ASSERT_EQ(first_data, 128 + 256);
  for (int i = 0; i < 3; ++i) {
    std::int64_t position = 0;
    file->GetFree(&position);
    file->WriteDyn(position, Pattern(150, i).data(), 150, nullptr);
  }
  file->ResetFile();
  std::int64_t position = 0;
  file->GetFree(&position);
  EXPECT_EQ(position, first_data);
  file->Write(position, Pattern(112, 9).data());
  const std::vector<unsigned char> bytes = FileBytes(Path());
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 128, bytes.begin() + 328), definition);
}

TEST_F(LFileTest, PositionsOutsideTheDataSlotsAreRefused) {
  CreateRecordFile(Path(), 112, "UB", 2);
  UsedFile file = Use(Path());
  std::int64_t data = 0;
  file->GetFree(&data);  // 256
  std::vector<unsigned char> buffer(400);
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* text;  // after the file name and " : "
  };
  const Case cases[] = {
      {"Read in the user block", [&] { file->Read(128, buffer.data(), nullptr); },
       "LD_READFalsche Position"},
      {"Read off a slot", [&] { file->Read(data + 1, buffer.data(), nullptr); },
       "LD_READFalsche Position"},
      {"Write to slot 0", [&] { file->Write(0, buffer.data()); }, "LD_WRITEFalsche Position"},
      {"ReadDyn in the user block",
       [&] {
         int n = 400;
         file->ReadDyn(128, buffer.data(), &n, nullptr);
       },
       "LD_READFalsche Position"},
      {"WriteDyn to slot 0", [&] { file->WriteDyn(0, buffer.data(), 10, nullptr); },
       "LD_WRITEFalsche Position"},
      {"WriteDyn behind the end", [&] { file->WriteDyn(data + 128, buffer.data(), 10, nullptr); },
       "LD_WRITEFalsche Position"},
      {"WriteDyn of 32768 bytes", [&] { file->WriteDyn(data, buffer.data(), 32768, nullptr); },
       "LD_WRITEFalsche Recordl\xE4nge"},
      {"SetFree of the user block", [&] { file->SetFree(128); }, "LD_SETFREEFalsche Position"},
      {"DeleteDyn of slot 0", [&] { file->DeleteDyn(0, nullptr); }, "LD_KILLFalsche Position"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const QVTFileError& error) {
      EXPECT_EQ(std::string(error.ErrorText().GetData()), Path() + " : " + c.text);
      EXPECT_EQ(error.ErrorClass(), 2);
    }
    EXPECT_EQ(file->TransactionDepth(), 0);
  }
  // Nothing was changed by the refused calls.
  const fmt::Header header = HeaderOf(FileBytes(Path()));
  EXPECT_EQ(header.end, 384);
  EXPECT_EQ(header.free_head, 0);
}

TEST_F(LFileTest, UseFileOfAMissingFileRaisesFileNotFound) {
  try {
    Use(Path("FEHLT.REL"));
    ADD_FAILURE() << "no error";
  } catch (const QVTFileError& error) {
    EXPECT_EQ(error.ErrorCode(), 10);
  }
}

}  // namespace
