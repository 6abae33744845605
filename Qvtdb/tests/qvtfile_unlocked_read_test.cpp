// Reads without a lock while another process rewrites and moves records. Faults guarded:
// a reader got a record mixed of two versions (a copy that a write overlapped), and, far
// more often, a record under another key than the one it asked for (the record at the
// index entry's position was given another key, or replaced by another record, between
// the index search and the record read). One writer rewrites records in place and moves
// them (delete and insert, so slots change hands); every field of a record comes from one
// counter. Readers read by both keys and scan both paths, and check every record they get.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Qvtdb/tests/child_test_support.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "testsupport/test_size.h"

namespace {

constexpr int kCustomers = 40;

// The counter a record's NAME ("N<c>") and ORT ("O<c>") come from; -1 when they do not
// come from one counter (a mixed record).
int CounterOf(QVTFile& table) {
  const std::string name = tabletest::NameOf(table);
  const std::string ort = tabletest::OrtOf(table);
  if (name.size() < 2 || ort.size() < 2 || name[0] != 'N' || ort[0] != 'O') return -1;
  if (name.substr(1) != ort.substr(1)) return -1;
  return std::stoi(name.substr(1));
}

void WriteCustomer(QVTFile& table, int nr, int counter) {
  tabletest::SetCustomer(table, nr, "N" + std::to_string(counter), "O" + std::to_string(counter));
}

// args: folder, steps, stop file. Rewrites customers in place (new NAME and ORT) and
// moves them (deleted, then inserted under the next free number, into the freed slot);
// writes the stop file at its end.
QVT_TEST_CHILD(record_mover) {
  tabletest::Installation::UsePaths(args.at(0));
  const int steps = std::stoi(args.at(1));
  QVTFile table;
  table.Open("AA");
  std::vector<int> live(kCustomers);
  for (int i = 0; i < kCustomers; ++i) live[static_cast<std::size_t>(i)] = i + 1;
  int next_nr = kCustomers + 1;
  int counter = 1000;
  int failures = 0;
  for (int step = 0; step < steps && failures == 0; ++step) {
    int& nr = live[static_cast<std::size_t>(step % kCustomers)];
    if (table.Read(1, tabletest::Key1(table, nr).data(), 0) != 0) {
      std::fprintf(stderr, "writer: customer %d is missing\n", nr);
      ++failures;
      break;
    }
    if (step % 3 == 0) {
      table.Delete();
      table.DropCurrent();
      nr = next_nr++;
      tabletest::Insert(table, nr, "N" + std::to_string(counter), "O" + std::to_string(counter));
    } else {
      WriteCustomer(table, nr, counter);
      table.Write();
    }
    ++counter;
  }
  table.Close();
  std::ofstream(args.at(2)) << "done\n";
  return failures;
}

// args: folder, stop file, seed. Reads until the stop file exists; exit code 1 when a
// record read was mixed or under another key.
QVT_TEST_CHILD(unlocked_reader) {
  tabletest::Installation::UsePaths(args.at(0));
  QVTFile table;
  table.Open("AA");
  std::mt19937 random(static_cast<unsigned>(std::stoi(args.at(2))));
  int reads = 0;
  int bad = 0;
  auto complain = [&](const std::string& what) {
    if (++bad <= 5) std::fprintf(stderr, "reader: %s\n", what.c_str());
  };
  auto fields = [&] { return tabletest::NameOf(table) + " / " + tabletest::OrtOf(table); };
  std::vector<int> known;  // the numbers the last scan by NR met
  for (int nr = 1; nr <= kCustomers; ++nr) known.push_back(nr);
  while (!std::filesystem::exists(args.at(1)) && bad == 0) {
    for (int n = 0; n < 200; ++n) {
      const int nr = known[random() % known.size()];
      ++reads;
      if (table.Read(1, tabletest::Key1(table, nr).data(), 0) != 0) continue;
      const int counter = CounterOf(table);
      if (tabletest::NrOf(table) != nr)
        complain("by NR " + std::to_string(nr) + ": NR " + std::to_string(tabletest::NrOf(table)));
      if (counter < 0) complain("mixed: " + fields());
      const std::string name = "N" + std::to_string(counter);
      ++reads;
      if (table.Read(2, tabletest::Key2(table, name, nr).data(), 0) != 0) continue;
      if (tabletest::NrOf(table) != nr || tabletest::NameOf(table) != name)
        complain("by name " + name + "/" + std::to_string(nr) + ": " + tabletest::NameOf(table) +
                 "/" + std::to_string(tabletest::NrOf(table)));
      if (CounterOf(table) < 0) complain("mixed: " + fields());
    }
    for (const int k : {1, 2}) {
      const char lowest[kMaxKeyLength + 1] = {};
      if (k == 1) known.clear();
      for (int r = table.Read(k, lowest, 0, true); r == 0; r = table.ReadNext()) {
        ++reads;
        if (k == 1) known.push_back(tabletest::NrOf(table));
        if (CounterOf(table) < 0) complain("mixed in a scan: " + fields());
      }
    }
    if (known.empty()) known.push_back(1);
  }
  table.Close();
  std::fprintf(stderr, "reader: %d reads\n", reads);
  return bad == 0 ? 0 : 1;
}

TEST(UnlockedReads, NeverMixedNorUnderAnotherKeyWhileAWriterMovesRecords) {
  tabletest::Installation inst;
  {
    QVTFile table;
    table.Open("AA");
    for (int nr = 1; nr <= kCustomers; ++nr)
      tabletest::Insert(table, nr, "N" + std::to_string(nr), "O" + std::to_string(nr));
    table.Close();
  }
  const std::string stop = inst.File("stop.txt");
  const int steps = testsupport::SizeFor(30000, 3000);
  std::vector<platform::ChildProcess> children;
  auto start = [&](const std::string& name, const std::vector<std::string>& args) {
    auto child = platform::ChildProcess::Start(testsupport::ChildArgv(name, args));
    ASSERT_TRUE(child.has_value());
    children.push_back(std::move(*child));
  };
  for (int r = 0; r < 3; ++r) start("unlocked_reader", {inst.Folder(), stop, std::to_string(r + 1)});
  start("record_mover", {inst.Folder(), std::to_string(steps), stop});
  for (platform::ChildProcess& child : children) {
    ASSERT_EQ(child.Wait(), platform::WaitResult::kSignalled);
    EXPECT_EQ(child.ExitCode(), 0);
  }
}

}  // namespace
