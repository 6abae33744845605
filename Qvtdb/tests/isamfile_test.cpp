// The index file: the exact bytes of a new index file and of a small tree (golden images
// written out here, read back and rebuilt), the directory with its path limit and names,
// opening and creating errors, sharing in the table server's process, and the directory
// lock of readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/index/isam_errors.h"
#include "Qvtdb/records/lfile_lock.h"
#include "Qvtdb/tests/child_test_support.h"
#include "Qvtdb/tests/file_test_util.h"
#include "Qvtdb/tests/isam_test_support.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "platform/text/codepage.h"
#include "testsupport/child_process.h"

namespace {

using namespace isam_test;
using lfile_test::FileBytes;
using lfile_test::Hex;

// A file image: `size` zero bytes with the given pieces written over them.
std::vector<unsigned char> Image(
    std::size_t size,
    const std::vector<std::pair<std::size_t, std::vector<unsigned char>>>& pieces) {
  std::vector<unsigned char> image(size, 0);
  for (const auto& [offset, bytes] : pieces)
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
  return image;
}

std::vector<unsigned char> Text(const std::string& text) { return {text.begin(), text.end()}; }

const std::vector<unsigned char> kBanner = Text(std::string("Q.V.T.-Software GmbH 1995\n\x1A", 27));

std::string Cp1252(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

TEST(IsamFileGolden, NewIndexFile) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QVT1AB00.IDX");
  CreateIndex(name, 512);  // slot size 640
  // clang-format off
  const auto expected = Image(1280, {
      {0, kBanner},
      // S, L, free-list head, end; free count, continuations, directory position;
      // path count, directory size, first data position
      {32, Hex("80020000 00020000 0000000000000000 0005000000000000"
               "0000000000000000 0000000000000000 8002000000000000"
               "00000000 00020000 8002000000000000")},
      {640, Hex("00020000")},  // the directory record: marker 512
  });
  // clang-format on
  EXPECT_EQ(FileBytes(name), expected);
}

// Four keys in a path of 4-byte keys on 120-byte pages (three entries fit): the fourth
// insert splits the root leaf. The lower half goes to a new page, the upper half stays at
// the old position, and a new root holds the middle key.
// clang-format off
const std::vector<unsigned char>& SmallTreeImage() {
  static const std::vector<unsigned char> image = Image(1280, {
      {0, kBanner},
      {32, Hex("00010000 78000000 0000000000000000 0005000000000000"
               "0000000000000000 0000000000000000 0001000000000000"
               "01000000 78000000 0001000000000000")},
      // Directory (slot 256): head with change counter 5, path AB.1: 4 entries, counter 4,
      // key length 4, root 1024.
      {256, Hex("78000000")},
      {272 + 8, Hex("05000000")},
      {272 + 40, Hex("0400000000000000 04000000 04000000 0004000000000000")},
      {272 + 64, Text("AB.1")},
      // Page 512: the upper half, DDDD at 4000.
      {512, Hex("78000000")},
      {528, Hex("0000000000000000 01000000 1C000000"
                "04000000 00000000 0000000000000000 A00F000000000000 44444444")},
      // Page 768: the lower half, AAAA at 1000 and BBBB at 2000.
      {768, Hex("78000000")},
      {784, Hex("0000000000000000 02000000 38000000"
                "04000000 00000000 0000000000000000 E803000000000000 41414141"
                "04000000 00000000 0000000000000000 D007000000000000 42424242")},
      // Page 1024: the root, CCCC at 3000 over page 768, rightmost child 512.
      {1024, Hex("78000000")},
      {1040, Hex("0002000000000000 01000000 1C000000"
                 "04000000 00000000 0003000000000000 B80B000000000000 43434343")},
  });
  return image;
}
// clang-format on

TEST(IsamFileGolden, SmallTreeIsBuiltAndReadBack) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QVT1AB00.IDX");
  CreateIndex(name, 120);
  {
    UsedIsam file = OpenIndex(name);
    LockOwner owner("Golden");
    KeyPath path(file.get(), 4, "AB.1", &owner);
    for (const auto& [key, position] :
         Entries{{"CCCC", 3000}, {"AAAA", 1000}, {"DDDD", 4000}, {"BBBB", 2000}}) {
      auto request = FixedRequest(4, key, position);
      ASSERT_EQ(path.Insert(*request, &owner), 0);
    }
  }
  // The file is extended ahead of its header's end in steps: the image up to the end,
  // then zeros.
  std::vector<unsigned char> bytes = FileBytes(name);
  const std::size_t end = SmallTreeImage().size();
  ASSERT_GE(bytes.size(), end);
  EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end(),
                          [](unsigned char b) { return b == 0; }));
  bytes.resize(end);
  EXPECT_EQ(bytes, SmallTreeImage());

  // The image, written out, reads back as the same tree.
  const std::string copy = dir.File("QVT1AC00.IDX");
  const auto& image = SmallTreeImage();
  qvtdb_test::WriteBytes(copy, std::string(image.begin(), image.end()));
  UsedIsam file = OpenIndex(copy);
  ASSERT_NE(file, nullptr);
  LockOwner owner("Golden");
  KeyPath path(file.get(), 4, "AB.1", &owner);
  auto request = FixedRequest(4, "");
  EXPECT_EQ(ReadAll(path, *request, &owner),
            (Entries{{"AAAA", 1000}, {"BBBB", 2000}, {"CCCC", 3000}, {"DDDD", 4000}}));
  auto probe = FixedRequest(4, "");
  const KeyPath::TreeCheck check = path.CheckTree(*probe, &owner);
  EXPECT_TRUE(check.ok()) << check.problem;
  EXPECT_EQ(check.height, 2);
}

TEST(IsamFilePaths, DirectoryOf720BytesHoldsSixteenPaths) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QVT1AB00.IDX");
  CreateIndex(name, 720);
  UsedIsam file = OpenIndex(name);
  LockOwner owner("Pfade");
  for (int i = 1; i <= 16; ++i) {
    const std::string path = "AB." + std::to_string(i);
    EXPECT_EQ(file->AddPath(8, path.c_str(), &owner), i);
  }
  const std::string prefix = "\nISAM-Datei : " + name + Cp1252(" , Schlüsselpfad : 0\n");
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { file->AddPath(8, "AB.17", &owner); }),
            prefix + Cp1252("IS_PATH : Zu viele Schlüsselpfade\n"));
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { file->AddPath(8, "AB.3", &owner); }),
            prefix + Cp1252("IS_PATH : Schlüsselpfad existiert bereits\n"));
  EXPECT_EQ(file->FindPath("AB.7", &owner), 7);
  EXPECT_EQ(file->FindPath("AB.77", &owner), 0);
  // The header carries the count: a second opening of the file sees all sixteen.
  UsedIsam again = OpenIndex(name);
  EXPECT_EQ(again->FindPath("AB.16", &owner), 16);
}

// Fault guarded: a name of 16 characters has no zero in its field; it ended at the first
// byte of the next entry, the next path's entry count, so once that path held entries the
// name was no longer found (and a second path of the same name was registered).
TEST(IsamFilePaths, SixteenCharacterNameIsFoundWhenTheNextPathHasEntries) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QVT1AB00.IDX");
  CreateIndex(name, 512);
  UsedIsam file = OpenIndex(name);
  LockOwner owner("Pfade");
  const char* long_name = "ABCDEFGHIJKLMNOP";
  { KeyPath first(file.get(), 4, long_name, &owner); }
  KeyPath second(file.get(), 4, "XY.2", &owner);
  auto request = FixedRequest(4, "KEY1", 640);
  ASSERT_EQ(second.Insert(*request, &owner), 0);
  EXPECT_EQ(file->FindPath(long_name, &owner), 1);
  EXPECT_EQ(file->FindPath("ABCDEFGHIJKLMNOPQRS", &owner), 1)
      << "names count by their first 16 characters";
  KeyPath again(file.get(), 4, long_name, &owner);
  EXPECT_EQ(file->FindPath("XY.2", &owner), 2);
}

TEST(IsamFileOpen, FailuresAreReported) {
  testsupport::TempDir dir;
  const std::string missing = dir.File("QVT1XX00.IDX");
  try {
    OpenIndex(missing);
    FAIL() << "a missing index file opened";
  } catch (const QVTLFileError& error) {
    EXPECT_EQ(
        std::string(error.ErrorText().GetData()),
        "\nISAM-Datei : " + missing + Cp1252(" , Schlüsselpfad : 0\nIS_OPEN : Dateieroeffnung\n"));
    EXPECT_EQ(error.OpenFailed(), 1);
    EXPECT_EQ(error.ErrorClass(), 2);
  }

  // A plain record file has no directory: no index file object.
  const std::string plain = dir.File("QVT1AA00.REL");
  lfile_test::CreateRecordFile(plain, 512);
  EXPECT_EQ(OpenIndex(plain), nullptr);

  // Creating in a folder that does not exist: the record file's error, wrapped.
  const std::string nowhere = dir.File("fehlt/QVT1AB00.IDX");
  const std::string text = qvtdb_test::ErrorTextOf([&] { CreateIndex(nowhere, 512); });
  EXPECT_TRUE(text.ends_with(" : " + nowhere + " : IS_CREATEDateianlage")) << text;
  // A page too small for the directory head.
  const std::string small =
      qvtdb_test::ErrorTextOf([&] { CreateIndex(dir.File("klein.IDX"), 39); });
  EXPECT_TRUE(small.ends_with("IS_CREATEDateianlage")) << small;
}

// A free list that loops in a file whose header end lies far beyond the file kept the
// walk going for hours: the end is no bound, every slot met must be.
TEST(IsamFileOpen, LoopingFreeListIsDamage) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QVT1AC00.IDX");
  CreateIndex(name, 512);
  std::int64_t first = 0, second = 0;
  {
    UsedIsam file = OpenIndex(name);
    first = file->NewPage();
    second = file->NewPage();
    file->FreePage(first);
    file->FreePage(second);
    ASSERT_EQ(file->FreeListPositions(), (std::vector<std::int64_t>{second, first}));
  }
  lfile_test::PatchBytes(name, first + lfile_test::fmt::kSlotNext, lfile_test::Le64(second));
  UsedIsam file = OpenIndex(name);
  const std::int64_t far_end = file->SlotSize() * (std::int64_t{1} << 40);
  lfile_test::PatchBytes(name, lfile_test::fmt::kHeaderOffset + lfile_test::fmt::kHdrEnd,
                         lfile_test::Le64(far_end));
  EXPECT_THROW(file->FreeListPositions(), QVTFileError);
}

// A root page position far behind the file (about 93 TB) must never be written to (the
// file would grow sparse to that size): it is damage, reported as such.
TEST(IsamFileOpen, APagePositionFarBehindTheFileIsNeverWritten) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QVT1AE00.IDX");
  CreateIndex(name, 512);
  std::int64_t root_field = 0;
  {
    UsedIsam file = OpenIndex(name);
    LockOwner owner("Golden");
    KeyPath path(file.get(), 4, "AE.1", &owner);
    auto request = FixedRequest(4, "AAAA", 1000);
    ASSERT_EQ(path.Insert(*request, &owner), 0);
    root_field = file->DirectoryPosition() + lfile_test::fmt::kSlotData +
                 qvtdb::isam_format::kDirEntrySize + qvtdb::isam_format::kDirRoot;
  }
  const std::size_t size = FileBytes(name).size();
  const std::int64_t far = std::int64_t{640} * 145'000'000'000;  // a slot position
  lfile_test::PatchBytes(name, root_field, lfile_test::Le64(far));
  UsedIsam file = OpenIndex(name);
  LockOwner owner("Golden");
  const std::string text = qvtdb_test::ErrorTextOf([&] {
    KeyPath path(file.get(), 4, "AE.1", &owner);
    auto request = FixedRequest(4, "BBBB", 2000);
    path.Insert(*request, &owner);
  });
  EXPECT_NE(text, "<no error>");
  EXPECT_EQ(FileBytes(name).size(), size);
}

// The directory lock looks at the directory's counter through a view of the file, made
// only while the file reaches that far: a directory cut off behind an open file object is
// reported, not read beyond the file's end (which would end the process).
TEST(IsamFileOpen, DirectoryCutOffWhileOpenIsReported) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QVT1AD00.IDX");
  CreateIndex(name, 512);
  UsedIsam file = OpenIndex(name);
  LockOwner owner{"Leser"};
  ASSERT_EQ(file->FindOrAddPath(8, "AD.1", &owner), 1);
  std::filesystem::resize_file(name, static_cast<std::uintmax_t>(file->DirectoryPosition() + 4));
  const std::string text = qvtdb_test::ErrorTextOf([&] { file->FindPath("AD.1", &owner); });
  EXPECT_NE(text.find(Cp1252("ISAM-Startsatz wurde gelöscht!")), std::string::npos) << text;
}

TEST(IsamFileOpen, FileOfTheOtherGenerationIsRefused) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QVT1AB00.IDX");
  CreateIndex(name, 512);
  // Read as the previous generation's, the header gives no record length.
  EXPECT_NE(qvtdb_test::ErrorTextOf([&] { UseIsamFile(name.c_str(), 64, 0, 1, 1); })
                .find("IS_OPEN : Dateieroeffnung"),
            std::string::npos);
}

TEST(IsamFileOpen, IsamBuffersAreAProcessWideSetting) {
  const int before = SetIsamBuffers(7);
  EXPECT_EQ(IsamBuffers(), 7);
  EXPECT_EQ(SetIsamBuffers(before), 7);
}

// The server flag cannot be taken back: this runs in a child process of its own.
QVT_TEST_CHILD(isam_server_sharing) {
  SetQVTDBServerFlag();
  const std::string name = args.at(0);
  CreateIndex(name, 512);
  IsamFile* first = UseIsamFile(name.c_str(), 64, 4, 1, 0);
  std::string lower = name;
  lower.replace(lower.size() - 12, 12, "qvt1ab00.idx");
  IsamFile* second = UseIsamFile(lower.c_str(), 64, 4, 1, 0);
  CHILD_CHECK(first != nullptr && first == second);
  CHILD_CHECK(first->UseCount() == 2);
  try {
    UseIsamFile(name.c_str(), 16, 4, 1, 0);
    CHILD_CHECK(!"a second share code was accepted");
  } catch (const QVTFileError& error) {
    CHILD_CHECK(error.ErrorCode() == 59);
  }
  ReleaseIsamFile(second);
  CHILD_CHECK(first->UseCount() == 1);
  ReleaseIsamFile(first);
  IsamFile* fresh = UseIsamFile(name.c_str(), 16, 4, 1, 0);
  CHILD_CHECK(fresh != nullptr && fresh->UseCount() == 1);
  ReleaseIsamFile(fresh);
  // With separate files, every user has an object of its own, opened as others may share.
  SetSeparateServerFiles(true);
  IsamFile* own = UseIsamFile(name.c_str(), 64, 4, 1, 0);
  IsamFile* other = UseIsamFile(name.c_str(), 64, 4, 1, 0);
  CHILD_CHECK(own != nullptr && other != nullptr && own != other);
  CHILD_CHECK(own->UseCount() == 1 && other->UseCount() == 1);
  ReleaseIsamFile(other);
  ReleaseIsamFile(own);
  return 0;
}

// A lock that would wait ends the test instead.
void RefuseToWait() { throw std::runtime_error("a reader waited for the directory lock"); }

// Two readers of one index hold its directory lock at once; a writer is refused until both
// have let go, and a reader is refused while a writer holds it.
TEST(IsamFileLocks, ReadersHoldTheDirectoryLockSideBySide) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QVT1AB00.IDX");
  CreateIndex(name, 512);
  UsedIsam first = OpenIndex(name);
  UsedIsam second = OpenIndex(name);
  UsedIsam third = OpenIndex(name);
  ASSERT_NE(first.get(), second.get());
  LockOwner reader("reader");
  LockOwner writer("writer");
  const qvtdb::LockRetryPause before = qvtdb::SetLockRetryPause(&RefuseToWait);
  first->IsamLockForReading(&reader);
  second->IsamLockForReading(&reader);
  EXPECT_EQ(third->Handle().FLock(0, &writer), 1);
  EXPECT_EQ(third->Handle().FLockShared(0, &writer), 0);
  EXPECT_EQ(third->Handle().FUnlock(0, &writer), 0);
  first->IsamUnlock(&reader);
  EXPECT_EQ(third->Handle().FLock(0, &writer), 1);
  second->IsamUnlock(&reader);
  EXPECT_EQ(third->Handle().FLock(0, &writer), 0);
  EXPECT_EQ(first->Handle().FLockShared(0, &reader), 1);
  EXPECT_EQ(third->Handle().FUnlock(0, &writer), 0);
  qvtdb::SetLockRetryPause(before);
}

TEST(IsamFileOpen, ServerProcessSharesOneObjectPerName) {
  testsupport::TempDir dir;
  child_test::ExpectChildSucceeds("isam_server_sharing", {dir.File("QVT1AB00.IDX")});
}

}  // namespace
