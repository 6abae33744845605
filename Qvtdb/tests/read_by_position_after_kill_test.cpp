// A read by position (DRead) takes no lock: after a writer died inside a store, such a
// read must still find the records of a table without an index (a document's chain of
// lines) as they were before the store, not the dead writer's half change. The store
// rewrites one record and frees another, as a document's lines are rewritten and freed;
// it is killed at each of its file changes in turn, and a fresh table object reads both
// records by position before anything else touches the table, then again after its first
// change has settled the journal: both reads must agree, and show the store whole or not
// at all. A writer that lives and holds its lock inside a change is not waited for: the
// read goes on as it always did.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <csignal>
#include <iostream>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Qvtdb/tables/store_unit.h"
#include "Qvtdb/tables/table_locks.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/files/file_system_calls.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

// The process dies (SIGKILL) at the n-th call that writes a file.
class DieAtWrite final : public platform::FileSystemCalls {
 public:
  explicit DieAtWrite(int n) : n_(n) {}
  std::int64_t WriteAt(int f, const void* src, std::size_t n, std::int64_t offset) override {
    if (++writes_ == n_) std::raise(SIGKILL);
    return FileSystemCalls::WriteAt(f, src, n, offset);
  }

 private:
  int n_;
  int writes_ = 0;
};

// The names of the records at the positions, read by position alone.
std::vector<std::string> NamesAt(QVTFile& table, const std::vector<std::int64_t>& positions) {
  std::vector<std::string> names;
  for (std::int64_t position : positions) {
    std::int64_t at = position;
    table.clearbuf();
    names.push_back(table.DRead(&at, -1) == 0 ? tabletest::NameOf(table) : "?");
  }
  return names;
}

}  // namespace

// The customer table's fields in a table without an index, "AP", read and written by
// position.
void WriteByPositionDefinition(const tabletest::Installation& inst) {
  QVTFile design;
  tabletest::BuildCustomerDefinition(design);
  design.Definition().SetNames("Positionen", "AP", "");
  design.Definition().SetFileType(QVTFile::kByPosition);
  tabletest::WriteFile(inst.File("AP.DB"),
                       tabletest::DefinitionFile(tabletest::DefinitionImage(design)));
}

std::int64_t WriteNew(QVTFile& table, int nr, const std::string& name) {
  std::int64_t position = 0;
  table.Locks().GetFree(&position);
  table.clearbuf();
  tabletest::SetCustomer(table, nr, name, "Ort");
  table.Write(&position);
  return position;
}

// args: installation folder, the write to die at, the two positions. In one store: the
// record at the first position gets another name, the one at the second is freed after
// it was read (a document's lines freed along their chain).
QVT_TEST_CHILD(position_read_store_killed) {
  tabletest::Installation::UsePaths(args.at(0));
  QVTFile table;
  if (table.Open("AP") != 0) return 2;
  const std::int64_t renamed = std::stoll(args.at(2));
  const std::int64_t freed = std::stoll(args.at(3));
  DieAtWrite calls(std::stoi(args.at(1)));
  platform::ScopedFileSystemCalls installed(&calls);
  qvtdb::StoreUnit unit;
  std::int64_t at = renamed;
  if (table.DRead(&at, -1) != 0) return 3;
  tabletest::SetCustomer(table, 1, "Umbenannt", "Ort");
  table.Write(&at);
  at = freed;
  if (table.DRead(&at, -1) != 0) return 3;
  table.Locks().SetFree(freed);
  unit.Commit();
  return 0;
}

// args: installation folder, a position. Rewrites the record there inside a transaction
// that stays open, says "holding", and ends it when its input closes.
QVT_TEST_CHILD(position_read_writer_holding) {
  tabletest::Installation::UsePaths(args.at(0));
  QVTFile table;
  if (table.Open("AP") != 0) return 2;
  std::int64_t at = std::stoll(args.at(1));
  table.Locks().d_trans_on();
  if (table.DRead(&at, -1) != 0) return 3;
  tabletest::SetCustomer(table, 1, "Im Gange", "Ort");
  table.Write(&at);
  std::cout << "holding" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  table.Locks().d_trans_off();
  return 0;
}

TEST(ReadByPositionAfterKill, FindsTheRecordsOfATableWithoutIndexAsBeforeTheKilledStore) {
  tabletest::Installation inst;
  WriteByPositionDefinition(inst);
  std::vector<std::int64_t> positions;
  {
    QVTFile table;
    ASSERT_EQ(table.Open("AP"), 0);
    positions.push_back(WriteNew(table, 1, "Eins"));
    positions.push_back(WriteNew(table, 2, "Zwei"));
    WriteNew(table, 3, "Drei");
  }
  int kills = 0;
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE("killed at write " + std::to_string(killAt));
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
        testsupport::ChildArgv("position_read_store_killed",
                               {inst.Folder(), std::to_string(killAt), std::to_string(positions[0]),
                                std::to_string(positions[1])}),
        platform::ProcessOptions{});
    ASSERT_TRUE(child.has_value());
    child->Wait();
    const bool died = child->ExitCode() == 128 + SIGKILL;
    if (!died) {
      ASSERT_EQ(child->ExitCode(), 0);
    }
    QVTFile table;
    ASSERT_EQ(table.Open("AP"), 0);
    const std::vector<std::string> byPosition = NamesAt(table, positions);
    // A change of the table's own takes its locks, which settles what the store left.
    WriteNew(table, 1000 + killAt, "Danach");
    const std::vector<std::string> settled = NamesAt(table, positions);
    // A store killed behind its commit stands (its freed slot may be taken again by the
    // change above): the next one would rename nothing.
    if (!died || settled.front() == "Umbenannt") {
      EXPECT_EQ(byPosition.front(), "Umbenannt");
      EXPECT_EQ(settled.front(), "Umbenannt");
      break;
    }
    EXPECT_EQ(byPosition, settled);
    EXPECT_EQ(settled, (std::vector<std::string>{"Eins", "Zwei"}));
    ++kills;
    ASSERT_LT(killAt, 500);
  }
  EXPECT_GT(kills, 3);
}

TEST(ReadByPositionAfterKill, DoesNotWaitForAWriterThatLivesInsideItsChange) {
  tabletest::Installation inst;
  WriteByPositionDefinition(inst);
  std::int64_t position = 0;
  {
    QVTFile table;
    ASSERT_EQ(table.Open("AP"), 0);
    position = WriteNew(table, 1, "Eins");
  }
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
      testsupport::ChildArgv("position_read_writer_holding", {inst.Folder(), std::to_string(position)}),
      options);
  ASSERT_TRUE(child.has_value());
  std::string line;
  ASSERT_TRUE(child->ReadOutputLine(&line));
  ASSERT_EQ(line, "holding");
  QVTFile table;
  ASSERT_EQ(table.Open("AP"), 0);
  // Waiting for the writer's lock would never end here: the writer waits for this test.
  EXPECT_EQ(NamesAt(table, {position}), std::vector<std::string>{"Im Gange"});
  child->CloseInput();
  child->Wait();
  EXPECT_EQ(child->ExitCode(), 0);
  EXPECT_EQ(NamesAt(table, {position}), std::vector<std::string>{"Im Gange"});
}
