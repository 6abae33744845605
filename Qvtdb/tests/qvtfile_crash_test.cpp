// A writer killed at random moments. Fault guarded: a process that died inside a write left
// the index with half a change (a split page without its parent, keys of a record that was
// never counted), and later reads lost records that had been written completely. After
// each kill the table must open, every write that had returned must be readable by both
// keys, at most the one write in flight may be missing or half done, and writing goes on.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "Qvtdb/records/lfile_lock.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/processes/process.h"

namespace {

using tabletest::Key1;
using tabletest::Key2;

struct Customer {
  std::string name;
  std::string ort;
};

// args: installation folder, first free customer number, seed. Inserts new customers
// and updates existing ones (name and place) until it is killed. Before each write it
// says "b i|u <nr> <name> <ort>", after it "e". An update always changes the place, so
// that the table tells whether an update in flight happened (a new name may equal the
// old one).
QVT_TEST_CHILD(table_crash_writer) {
  tabletest::Installation::UsePaths(args.at(0));
  int next = std::stoi(args.at(1));
  std::mt19937 random(static_cast<unsigned>(std::stoul(args.at(2))));
  QVTFile table;
  table.Open("AA");
  for (;;) {
    const bool update = next > 0 && random() % 10 < 3;
    const int nr = update ? static_cast<int>(random() % static_cast<unsigned>(next)) : next;
    const std::string name = "N" + std::to_string(random() % 1000);
    const std::string ort = "O" + std::to_string(random() % 100000);
    if (update) {
      if (table.Read(1, Key1(table, nr).data(), 0) != 0 || tabletest::OrtOf(table) == ort) continue;
      std::cout << "b u " << nr << ' ' << name << ' ' << ort << std::endl;
      table.Buffer().GetDBFields()[tabletest::kName] = name.c_str();
      table.Buffer().GetDBFields()[tabletest::kOrt] = ort.c_str();
      table.Write();
    } else {
      std::cout << "b i " << nr << ' ' << name << ' ' << ort << std::endl;
      tabletest::Insert(table, nr, name, ort);
      ++next;
    }
    std::cout << "e" << std::endl;
  }
}

class CrashModel {
 public:
  // Applies one line of the writer.
  void Take(const std::string& line) {
    if (line == "e") {
      if (pending_) customers_[pending_->nr] = pending_->customer;
      pending_.reset();
      ++completed_;
      return;
    }
    std::istringstream in(line);
    std::string b, kind;
    Pending p;
    in >> b >> kind >> p.nr >> p.customer.name >> p.customer.ort;
    p.insert = kind == "i";
    pending_ = p;
  }
  int Completed() const { return completed_; }
  int Next() const { return customers_.empty() ? 0 : customers_.rbegin()->first + 1; }

  // Checks the reopened table against the model; the write in flight may have happened
  // or not. Afterwards that write is settled by what the table holds.
  void Check(QVTFile& table) {
    std::size_t expected = customers_.size();
    std::string inFlight = "none";
    if (pending_) {
      const bool present = table.Read(1, Key1(table, pending_->nr).data(), 0) == 0;
      const auto before = customers_.find(pending_->nr);
      inFlight = std::string(pending_->insert ? "insert " : "update ") +
                 std::to_string(pending_->nr) + " " + pending_->customer.name + " " +
                 pending_->customer.ort +
                 (before != customers_.end()
                      ? " of " + before->second.name + " " + before->second.ort
                      : std::string()) +
                 (present ? ", found " + tabletest::NameOf(table) + " " + tabletest::OrtOf(table)
                          : ", not found");
      // The update's place differs from the earlier one, so both values tell.
      if (present && (pending_->insert || (tabletest::NameOf(table) == pending_->customer.name &&
                                           tabletest::OrtOf(table) == pending_->customer.ort))) {
        customers_[pending_->nr] = pending_->customer;
      }
      if (present && pending_->insert) ++expected;
      pending_.reset();
    }
    SCOPED_TRACE("write in flight: " + inFlight);
    for (const auto& [nr, customer] : customers_) {
      const std::string wanted = std::to_string(nr) + " " + customer.name + " " + customer.ort;
      if (table.Read(1, Key1(table, nr).data(), 0) != 0) {
        ADD_FAILURE() << "key 1 misses " << wanted;
        continue;
      }
      EXPECT_TRUE(tabletest::NameOf(table) == customer.name &&
                  tabletest::OrtOf(table) == customer.ort)
          << "wanted " << wanted << ", found " << tabletest::NameOf(table) << " "
          << tabletest::OrtOf(table);
      EXPECT_TRUE(table.Read(2, Key2(table, customer.name, nr).data(), 0) == 0 &&
                  tabletest::NrOf(table) == nr)
          << "key 2 misses " << wanted;
    }
    EXPECT_EQ(tabletest::ScanNrs(table, 1).size(), expected);
    EXPECT_EQ(tabletest::ScanNrs(table, 2).size(), expected);
  }

  void Add(int nr, const Customer& customer) { customers_[nr] = customer; }

 private:
  struct Pending {
    bool insert = false;
    int nr = 0;
    Customer customer;
  };
  std::map<int, Customer> customers_;
  std::optional<Pending> pending_;
  int completed_ = 0;
};

TEST(TableCrash, WriterKilledAtRandomMomentsLosesNoReturnedWrite) {
  tabletest::Installation inst;
  { QVTFile().Open("AA"); }
  CrashModel model;
  std::mt19937 random(4711);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    platform::ProcessOptions options;
    options.pipe_output = true;
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
        testsupport::ChildArgv("table_crash_writer", {inst.Folder(), std::to_string(model.Next()),
                                                      std::to_string(random())}),
        options);
    ASSERT_TRUE(child.has_value());
    const int target = model.Completed() + 20 + static_cast<int>(random() % 400);
    std::string line;
    while (model.Completed() < target && child->ReadOutputLine(&line)) model.Take(line);
    ASSERT_TRUE(child->Kill());
    while (child->ReadOutputLine(&line)) model.Take(line);
    ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
    EXPECT_EQ(child->ExitCode(), 128 + 9);

    QVTFile table;
    ASSERT_EQ(table.Open("AA"), 0);
    model.Check(table);
    // Writing goes on.
    const int nr = model.Next();
    tabletest::Insert(table, nr, "Danach", "Weiter");
    model.Add(nr, {"Danach", "Weiter"});
    ASSERT_EQ(table.Read(2, Key2(table, "Danach", nr).data(), 0), 0);
    table.Close();
    if (HasFailure()) break;
  }
}

}  // namespace
