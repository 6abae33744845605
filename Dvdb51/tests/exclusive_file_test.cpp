// An exclusive file holds the context lock (the record file's header lock) from open to
// close, keeping other processes out. Regression: an exclusive file closed while another
// context of the process kept the record file open left its context lock held, so other
// processes stayed locked out; a second process checks that the close releases it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Dvdb51/context/file_context.h"
#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/record_file.h"
#include "Dvdb51/tests/context_test_support.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using namespace dvdb51_test;

int GiveUpAtOnce(int, const char*) { return 1; }

// Exit code 0 when the header lock of the record file args[0] could be had, 1 when
// another process holds it, 2 when the file does not open.
QVT_TEST_CHILD(dvdb51_header_lock_probe) {
  dvdb51::engine_init(0, nullptr, &GiveUpAtOnce, false, 80);
  dvdb51::RecordFile* file =
      dvdb51::RecordFile::open_shared(args.at(0), dvdb51::EngineFile::kShareDenyNone);
  if (file == nullptr) return 2;
  const int answer = file->LD_LOCK();
  if (answer == 0) (void)file->LD_UNLOCK();
  dvdb51::RecordFile::release_file(file);
  return answer == 0 ? 0 : 1;
}

int ProbeHeaderLock(const std::string& path) {
  std::optional<platform::ChildProcess> child =
      platform::ChildProcess::Start(testsupport::ChildArgv("dvdb51_header_lock_probe", {path}));
  if (!child) return -1;
  (void)child->Wait();
  return child->Ended() ? child->ExitCode() : -1;
}

TEST(ExclusiveFileTest, CloseReleasesTheContextLockForOtherProcesses) {
  StartEngine();
  TableFolders folders;
  DbdBuilder exclusive;
  exclusive.Header(6, 2, "Exklusiv", "", 1, 1, 2)
      .Record(5)
      .Values({1, 10, 0})
      .Record(6)
      .Values({8 * 256 + 10, 0, 0, 0, 0, 0, 8 * 256 + 20, 0, 0, 0, 0, 0})
      .Record(16)
      .Text("NR")
      .Text("TEXT")
      .FileType(0, 1);
  folders.Descriptor("EX00.DBD", exclusive.Finish());
  // The same file described without the exclusive flag.
  folders.Descriptor(
      "EX01.DSC", DscText({"6,2", "1", "", "1", "1,10", "2,0", "10,8", "20,8", "0,0,0,0,0,0,0,0,0",
                           "0,0,0,0,0,0,0,0,0", "0", "SYMBOLE", "NR", "TEXT"}));
  const std::string rel = folders.data() + "QVT1EX00.REL";

  dvdb51::FileContext owner;
  owner.qvtopen("QVT1EX00", "EX00", folders.data(), folders.form());
  ASSERT_TRUE(owner.exclusive());
  EXPECT_EQ(owner.context_lock_depth(), 1);
  Fill(owner, {"1", "eins"});
  owner.qvtwrite(0);
  EXPECT_EQ(ProbeHeaderLock(rel), 1) << "an open exclusive file keeps other processes out";

  dvdb51::set_descriptor_text_selector(1);
  dvdb51::FileContext sharer;
  sharer.qvtopen("QVT1EX00", "EX01", folders.data(), folders.form());
  dvdb51::set_descriptor_text_selector(0);
  owner.qvtclose();
  EXPECT_EQ(ProbeHeaderLock(rel), 0) << "the close released the context lock";
  ASSERT_EQ(sharer.qvtreadkey(1, "1"), 0);
  EXPECT_EQ(Value(sharer, 2), "eins");
  sharer.qvtclose();
}

}  // namespace
