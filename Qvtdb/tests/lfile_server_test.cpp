// Tests of UseFile, LClose and CountFiles in the table server's process, where one LFile
// serves every user of a file name and one record buffer serves all record files. The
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

}  // namespace
