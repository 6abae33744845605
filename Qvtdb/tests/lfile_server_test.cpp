// Tests of UseFile, LClose and CountFiles in the table server's process, where one LFile
// serves every user of a file name and one record buffer serves all record files, or,
// with separate files, each user has its own and lock queries tell the others' holders. The
// server flag cannot be taken back, so the checks run in a child process of their own.
#include <gtest/gtest.h>

#include <string>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tests/child_test_support.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "testsupport/child_process.h"

namespace {

using namespace lfile_test;

QVT_TEST_CHILD(lfile_server_sharing) {
  SetQVTDBServerFlag();
  ld_init(0, nullptr, nullptr, nullptr, /*sharedBuffer=*/1, 60);
  const std::string folder = args.at(0);
  CreateRecordFile(folder + "/QVT1AA00.REL", 100);  // slot size 128
  CreateRecordFile(folder + "/QVT1AB00.REL", 300);  // slot size 384

  LFile* first = UseFile((folder + "/QVT1AA00.REL").c_str(), 64, 0, 0, 0);
  LFile* second = UseFile((folder + "/qvt1aa00.rel").c_str(), 64, 0, 0, 0);
  CHILD_CHECK(first == second);
  CHILD_CHECK(first->UseCount() == 2);
  try {
    UseFile((folder + "/QVT1AA00.REL").c_str(), 16, 0, 0, 0);
    CHILD_CHECK(!"a second share code was accepted");
  } catch (const QVTFileError& error) {
    CHILD_CHECK(error.ErrorCode() == 59);
    CHILD_CHECK(std::string(error.ErrorText().GetData()) ==
                 folder + "/QVT1AA00.REL : LD_OPENMehrfachdatenbank, diff. sharemodes");
  }
  CHILD_CHECK(first->UseCount() == 2);

  LFile* other = UseFile((folder + "/QVT1AB00.REL").c_str(), 64, 3, 1, 0);
  std::int32_t open = 0, files = 0, buffer_bytes = 0, cache_bytes = 0;
  CountFiles(&open, &files, &buffer_bytes, &cache_bytes);
  CHILD_CHECK(files == 2);
  CHILD_CHECK(open == 2);
  CHILD_CHECK(buffer_bytes == 385);     // the shared buffer, sized for the larger slot
  CHILD_CHECK(cache_bytes == 3 * 385);  // three cache buffers of the second file

  // The shared buffer serves both files in turn.
  std::int64_t a = 0, b = 0;
  first->GetFree(&a);
  other->GetFree(&b);
  first->WriteDyn(a, Pattern(250, 1).data(), 250, nullptr);
  other->WriteDyn(b, Pattern(700, 2).data(), 700, nullptr);
  CHILD_CHECK(ReadRecord(*first, a) == Pattern(250, 1));
  CHILD_CHECK(ReadRecord(*other, b) == Pattern(700, 2));

  LClose(first);
  CountFiles(&open, &files, &buffer_bytes, &cache_bytes);
  CHILD_CHECK(files == 2);
  LClose(second);
  LClose(other);
  CountFiles(&open, &files, &buffer_bytes, &cache_bytes);
  CHILD_CHECK(files == 0);
  CHILD_CHECK(open == 0);
  return 0;
}

TEST(LFileServer, OneObjectPerFileNameAndOneSharedBuffer) {
  testsupport::TempDir dir;
  child_test::ExpectChildSucceeds("lfile_server_sharing", {dir.path()});
}

// With separate files every user has an LFile of its own (and no shared record buffer),
// and a lock query of one tells the holder of another's lock by name, as the one shared
// LFile could; once let go, the lock is nobody's.
QVT_TEST_CHILD(lfile_server_separate) {
  SetQVTDBServerFlag();
  SetSeparateServerFiles(true);
  ld_init(0, nullptr, nullptr, nullptr, /*sharedBuffer=*/1, 60);
  const std::string path = args.at(0) + "/QVT1AA00.REL";
  CreateRecordFile(path, 100);  // slot size 128
  LFile* first = UseFile(path.c_str(), 64, 0, 0, 0);
  LFile* second = UseFile(path.c_str(), 64, 0, 0, 0);
  CHILD_CHECK(first != second && first->UseCount() == 1 && second->UseCount() == 1);
  std::int32_t open = 0, files = 0, buffer_bytes = 0, cache_bytes = 0;
  CountFiles(&open, &files, &buffer_bytes, &cache_bytes);
  CHILD_CHECK(buffer_bytes == 2 * 129);  // a record buffer each
  LockOwner holder("Station 7");
  LockOwner asker("Station 9");
  const std::int64_t slot = 2 * 128;
  CHILD_CHECK(first->Handle().FLock(slot, &holder) == 0);
  CHILD_CHECK(second->Handle().FLock(slot, &asker) == 1);
  CHILD_CHECK(std::string(second->Handle().QueryLockOwner(slot).GetData()) == "Station 7");
  CHILD_CHECK(std::string(second->Handle().QueryFileLocks(nullptr).GetData()) ==
              "256\r\nStation 7\r\n");
  CHILD_CHECK(std::string(second->Handle().QueryFileLocks(&asker).GetData()).empty());
  CHILD_CHECK(first->Handle().FUnlock(slot, &holder) == 0);
  CHILD_CHECK(second->Handle().QueryLockOwner(slot).Len() == 0);
  CHILD_CHECK(second->Handle().FLock(slot, &asker) == 0);
  LClose(first);  // its locks went with its file: nothing left on the board of it
  CHILD_CHECK(std::string(second->Handle().QueryFileLocks(nullptr).GetData()) ==
              "256\r\nStation 9\r\n");
  CHILD_CHECK(second->Handle().FUnlock(slot, &asker) == 0);
  LClose(second);
  return 0;
}

TEST(LFileServer, SeparateFilesTellEachOthersLockHolders) {
  testsupport::TempDir dir;
  child_test::ExpectChildSucceeds("lfile_server_separate", {dir.path()});
}

}  // namespace
