// Client mode goes through the table-server link: without one, operations say so; with
// one, the table keeps its own state (current record, key values) from the link's replies.
// Client mode is process-wide, so these run in child processes.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tables/table_server_link.h"
#include "Qvtdb/tests/table_fixture.h"
#include "platform/processes/process.h"

namespace {

// A server of one record: customer 5 "Fuenf" at position 4711.
class OneRecordServer : public TableServerLink {
 public:
  // Opening with true loads the definition locally, so the record buffer and keys exist before any
  // reply arrives. The handle 9 marks the table as open at the server, and the test later expects
  // IsOpenFile() to answer yes.
  void Open(QVTFile& table, const char* name, bool) override {
    table.Open(name, true);  // the definition, always local
    table.Files().SetServiceId(1);
    table.Files().SetRemoteHandle(9);
  }
  // A handle of 0 means not open at the server. The test prints "closed" after this.
  void Close(QVTFile& table) override { table.Files().SetRemoteHandle(0); }
  int RemoveFile(QVTFile&) override { return 0; }
  int RemoveIsamFile(QVTFile&) override { return 0; }
  // The key and position arguments are ignored, so any Read finds customer 5. Only the record
  // buffer and the position are filled here. The current record 4711 and the old key "Fuenf" that
  // the test prints must therefore have been set by the table itself.
  int Read(QVTFile& table, int, const char*, int, std::int64_t, bool, std::int64_t* found) override {
    tabletest::SetCustomer(table, 5, "Fuenf", "Ort5");
    *found = 4711;
    return 0;
  }
  int ReadKeyPath(QVTFile&, int, std::int64_t*) override { return 1; }
  int Move(QVTFile&, int, std::int64_t*) override { return 1; }
  int ReadNextWithFilter(QVTFile&, std::int64_t*) override { return 1; }
  int ReadValues(QVTFile&, int, int, const SString*, std::int64_t*) override { return 3; }
  int DRead(QVTFile&, std::int64_t, int, std::int64_t*) override { return 1; }
  int NextDataRecord(QVTFile&, std::int64_t*) override { return 1; }
  // One more than the position Read reports, so the test can tell a position taken from this reply
  // from one left over from the read.
  std::int64_t Write(QVTFile&, std::int64_t) override { return 4712; }
  void DWrite(QVTFile&, std::int64_t) override {}
  int Delete(QVTFile&) override { return 0; }
  int IsUniq(QVTFile&, const char*, int) override { return 1; }
  void ReIndexRecord(QVTFile&, std::int64_t) override {}
  void Clear(QVTFile&) override {}
  int Lock(QVTFile&, std::int64_t) override { return 0; }
  void UnLock(QVTFile&, std::int64_t) override { ++unlocks; }
  void UnLockApplication(QVTFile&) override {}
  SString QueryLockOwner(QVTFile&, std::int64_t) override { return SString(); }
  SString QueryFileLocks(QVTFile&, bool) override { return SString(); }
  void TransOn(QVTFile&) override {}
  void TransOff(QVTFile&) override {}
  void ClearFreeRecs(QVTFile&) override {}
  std::int64_t GetFree(QVTFile&) override { return 0; }
  void SetFree(QVTFile&, std::int64_t) override {}
  void FileInfo(QVTFile&, QVTFileInfo&) override {}
  int GetStatusCounter(QVTFile&) override { return 0; }
  void SetMinMaxKey(QVTFile&, const QVTDBKey*, const QVTDBKey*) override {}
  void AddFilter(QVTFile&, const SingleSelection&) override {}
  void ClearFilter(QVTFile&) override {}

  // Counts the locks given back. It is still 0 when printed after Write, so neither the read nor
  // the write released one.
  int unlocks = 0;
};

// args: installation folder. Prints what client mode did, one line per step.
QVT_TEST_CHILD(table_client) {
  tabletest::Installation::UsePaths(args.at(0));
  SetQVTDBClientFlag();
  // No link is installed yet, so this Open must throw. Its text is the first line the parent
  // expects.
  try {
    QVTFile table;
    table.Open("AA");
  } catch (const QVTError& error) {
    std::cout << error.ErrorText().GetData() << std::endl;
  }
  // The link is handed over as a bare pointer, so the server has to live until the link is reset
  // to nullptr at the end.
  OneRecordServer server;
  SetTableServerLink(&server);
  QVTFile table;
  table.Open("AA");
  std::cout << (table.IsOpenFile() ? "open" : "closed") << std::endl;
  const int result = table.Read(1, nullptr, 0);
  // The key is cut to five characters, the length of "Fuenf", because the stored key value may be
  // longer than the name.
  std::cout << result << " " << table.GetCurrent() << " "
            << std::string(table.Keys().GetOldKey(2), 5) << std::endl;
  table.Write();
  std::cout << table.GetCurrent() << " " << server.unlocks << std::endl;
  // Closed by hand while the link is still installed, because closing goes through the link's
  // Close.
  table.Close();
  std::cout << (table.IsOpenFile() ? "open" : "closed") << std::endl;
  SetTableServerLink(nullptr);
  return 0;
}

TEST(TableServerLink, ClientModeUsesTheInstalledLink) {
  tabletest::Installation inst;
  platform::ProcessOptions options;
  options.pipe_output = true;
  std::optional<platform::ChildProcess> child =
      platform::ChildProcess::Start(testsupport::ChildArgv("table_client", {inst.Folder()}), options);
  ASSERT_TRUE(child.has_value());
  std::string line;
  std::vector<std::string> lines;
  while (child->ReadOutputLine(&line)) lines.push_back(line);
  // The output is read to its end before waiting, so the child can't block on a full pipe.
  // kSignalled is the result for a child that has ended, and its exit code is checked next.
  ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(child->ExitCode(), 0);
  const std::vector<std::string> expected = {
      "QVTFile::Open(): no table-server client in this process",
      "open",
      "0 4711 Fuenf",  // made current, key values remembered from the reply
      "4712 0",        // Write takes the server's position
      "closed",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
