// A writer killed at random moments while two other processes keep the table open, reading
// and writing. Fault guarded: a writer that died inside a change (a page split half
// written, a free-list head moved onto a slot now in use) left the others with index
// entries of earlier completed writes unreachable until the next exclusive open. Here,
// after every kill, both other processes find every write the killed writer had completed
// along both keys, and their own writes too, without reopening the table.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "Qvtdb/tests/child_test_support.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/processes/process.h"
#include "testsupport/test_size.h"

namespace {

using tabletest::Key1;
using tabletest::Key2;

struct SharedCustomer {
  std::string name;
  std::string ort;
};

// Whether customer nr reads as `customer` along both keys.
bool SharedReadsAs(QVTFile& table, int nr, const SharedCustomer& customer, std::string* why) {
  if (table.Read(1, Key1(table, nr).data(), 0) != 0) {
    *why = "key 1 misses " + std::to_string(nr);
    return false;
  }
  if (tabletest::NameOf(table) != customer.name || tabletest::OrtOf(table) != customer.ort) {
    *why = "wrong values of " + std::to_string(nr);
    return false;
  }
  if (table.Read(2, Key2(table, customer.name, nr).data(), 0) != 0 || tabletest::NrOf(table) != nr) {
    *why = "key 2 misses " + std::to_string(nr);
    return false;
  }
  return true;
}

// args: installation folder, first new customer number, seed. Inserts, renames and
// deletes customers of its own (numbers below 1,000,000) until it is killed. Before each
// write it says "b i|u|d <nr> <name> <ort>", after it "e".
QVT_TEST_CHILD(shared_crash_writer) {
  tabletest::Installation::UsePaths(args.at(0));
  int next = std::stoi(args.at(1));
  std::mt19937 random(static_cast<unsigned>(std::stoul(args.at(2))));
  QVTFile table;
  table.Open("AA");
  for (;;) {
    const unsigned kind = next > 0 ? random() % 10 : 0;
    const std::string name = "N" + std::to_string(random() % 300);
    const std::string ort = "O" + std::to_string(random() % 100000);
    if (kind < 6) {
      std::cout << "b i " << next << ' ' << name << ' ' << ort << std::endl;
      tabletest::Insert(table, next, name, ort);
      ++next;
    } else {
      const int nr = static_cast<int>(random() % static_cast<unsigned>(next));
      if (table.Read(1, Key1(table, nr).data(), 0) != 0) continue;  // deleted before
      if (kind < 9) {
        std::cout << "b u " << nr << ' ' << name << ' ' << ort << std::endl;
        table.Buffer().GetDBFields()[tabletest::kName] = name.c_str();
        table.Buffer().GetDBFields()[tabletest::kOrt] = ort.c_str();
        table.Write();
      } else {
        std::cout << "b d " << nr << " - -" << std::endl;
        table.Delete();
      }
    }
    std::cout << "e" << std::endl;
  }
}

// Lines of the standard input, read by a thread of their own so that work can go on
// until the next command comes.
class KeeperCommands {
 public:
  KeeperCommands() : reader_([this] {
      std::string line;
      while (std::getline(std::cin, line)) Push(line);
      Push("quit");
    }) {
    reader_.detach();
  }
  bool Pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !lines_.empty();
  }
  std::string Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !lines_.empty(); });
    std::string line = lines_.front();
    lines_.pop_front();
    return line;
  }

 private:
  void Push(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
    ready_.notify_one();
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> lines_;
  std::thread reader_;
};

// args: installation folder, first number of its own customers, seed. Keeps the table open
// for its whole life. "work": inserts (up to 300) and renames customers of its own and
// reads them back until the next command ("pause" only ends the work). "check <file>":
// every customer of the file ("<nr> <name> <ort>" per line, the killed writer's completed
// writes) and every own customer must read along both keys, and each key path must hold
// exactly these below its own numbers. Says "ok" or "bad <why>" after the work and after a
// check; "quit" ends it.
QVT_TEST_CHILD(shared_crash_keeper) {
  tabletest::Installation::UsePaths(args.at(0));
  const int first = std::stoi(args.at(1));
  std::mt19937 random(static_cast<unsigned>(std::stoul(args.at(2))));
  QVTFile table;
  table.Open("AA");
  std::map<int, SharedCustomer> own;
  KeeperCommands commands;
  std::string why;
  for (;;) {
    const std::string command = commands.Next();
    if (command == "quit") return 0;
    if (command == "pause") continue;
    bool good = true;
    if (command == "work") {
      while (good && !commands.Pending()) {
        const SharedCustomer customer{"K" + std::to_string(random() % 50),
                                "P" + std::to_string(random() % 1000)};
        if (own.empty() || (own.size() < 300 && random() % 3 != 0)) {
          const int nr = first + static_cast<int>(own.size());
          tabletest::Insert(table, nr, customer.name, customer.ort);
          own[nr] = customer;
        } else {
          const int nr = first + static_cast<int>(random() % own.size());
          good = table.Read(1, Key1(table, nr).data(), 0) == 0;
          why = "key 1 misses own " + std::to_string(nr);
          if (good) {
            table.Buffer().GetDBFields()[tabletest::kName] = customer.name.c_str();
            table.Buffer().GetDBFields()[tabletest::kOrt] = customer.ort.c_str();
            table.Write();
            own[nr] = customer;
          }
        }
        const int nr = first + static_cast<int>(random() % own.size());
        if (good) good = SharedReadsAs(table, nr, own[nr], &why);
      }
    } else if (command.rfind("check ", 0) == 0) {
      std::ifstream in(command.substr(6));
      std::map<int, SharedCustomer> theirs;
      int nr = 0;
      SharedCustomer customer;
      while (in >> nr >> customer.name >> customer.ort) theirs[nr] = customer;
      for (const auto& [n, c] : theirs)
        if (good) good = SharedReadsAs(table, n, c, &why);
      for (const auto& [n, c] : own)
        if (good) good = SharedReadsAs(table, n, c, &why);
      for (int k = 1; k <= 2 && good; ++k) {
        std::size_t below = 0;
        std::size_t mine = 0;
        for (int n : tabletest::ScanNrs(table, k)) {
          if (n < first && n < 1000000) ++below;
          if (n >= first && n < first + 1000000) ++mine;
        }
        good = below == theirs.size() && mine == own.size();
        why = "key path " + std::to_string(k) + " holds " + std::to_string(below) + " and " +
              std::to_string(mine) + " instead of " + std::to_string(theirs.size()) + " and " +
              std::to_string(own.size());
      }
    }
    std::cout << (good ? std::string("ok") : "bad " + why) << std::endl;
  }
}

// The writer's completed writes, and the one it was in when it was killed.
class SharedWriterModel {
 public:
  void Take(const std::string& line) {
    if (line == "e") {
      if (pending_) Apply(*pending_);
      pending_.reset();
      ++completed_;
      return;
    }
    std::istringstream in(line);
    std::string b;
    Pending p;
    in >> b >> p.kind >> p.nr >> p.customer.name >> p.customer.ort;
    pending_ = p;
  }
  int Completed() const { return completed_; }
  int Next() const { return next_; }

  // The write in flight either happened whole or not at all: the table decides.
  void Settle(QVTFile& table) {
    if (!pending_) return;
    const Pending p = *pending_;
    pending_.reset();
    const bool present = table.Read(1, Key1(table, p.nr).data(), 0) == 0;
    if (p.kind == "d" ? !present
                      : present && tabletest::NameOf(table) == p.customer.name &&
                            tabletest::OrtOf(table) == p.customer.ort) {
      Apply(p);
    } else if (p.kind == "i") {
      next_ = p.nr + 1;  // its number is not used again
    }
  }

  void Write(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    for (const auto& [nr, customer] : customers_)
      out << nr << ' ' << customer.name << ' ' << customer.ort << '\n';
  }

 private:
  struct Pending {
    std::string kind;
    int nr = 0;
    SharedCustomer customer;
  };
  void Apply(const Pending& p) {
    if (p.kind == "d") {
      customers_.erase(p.nr);
    } else {
      customers_[p.nr] = p.customer;
    }
    if (p.kind == "i") next_ = p.nr + 1;
  }
  std::map<int, SharedCustomer> customers_;
  std::optional<Pending> pending_;
  int completed_ = 0;
  int next_ = 0;
};

platform::ChildProcess StartSharedChild(const std::string& name, const std::vector<std::string>& args) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto child = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv(name, args)), options);
  EXPECT_TRUE(child.has_value());
  return std::move(*child);
}

void TellChild(platform::ChildProcess& child, const std::string& command) {
  ASSERT_TRUE(child.WriteInput(command + "\n"));
}

void ExpectChildOk(platform::ChildProcess& child) {
  std::string line;
  ASSERT_TRUE(child.ReadOutputLine(&line));
  EXPECT_EQ(line, "ok");
}

TEST(SharedTableCrash, OthersKeepEveryCompletedWriteOfAKilledWriterWithoutReopening) {
  tabletest::Installation inst;
  QVTFile table;  // the test's own view, to settle the write in flight at each kill
  ASSERT_EQ(table.Open("AA"), 0);
  std::vector<platform::ChildProcess> keepers;
  keepers.push_back(StartSharedChild("shared_crash_keeper", {inst.Folder(), "1000000", "11"}));
  keepers.push_back(StartSharedChild("shared_crash_keeper", {inst.Folder(), "2000000", "12"}));
  const std::string model_file = inst.File("completed.txt");
  SharedWriterModel model;
  std::mt19937 random(4711);
  // Under a sanitizer each write costs many times more: fewer kills, same moments.
  const int rounds = testsupport::SizeFor(40, 8);
  for (int round = 0; round < rounds && !HasFailure(); ++round) {
    SCOPED_TRACE(round);
    for (platform::ChildProcess& keeper : keepers) TellChild(keeper, "work");
    platform::ProcessOptions options;
    options.pipe_output = true;
    auto writer = platform::ChildProcess::Start(
        testsupport::TiedToThisProcess(testsupport::ChildArgv(
            "shared_crash_writer",
            {inst.Folder(), std::to_string(model.Next()), std::to_string(random())})),
        options);
    ASSERT_TRUE(writer.has_value());
    const int target = model.Completed() + 10 + static_cast<int>(random() % 150);
    std::string line;
    while (model.Completed() < target && writer->ReadOutputLine(&line)) model.Take(line);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
    ASSERT_TRUE(writer->Kill());
    while (writer->ReadOutputLine(&line)) model.Take(line);
    ASSERT_EQ(writer->Wait(), platform::WaitResult::kSignalled);
    ASSERT_EQ(writer->ExitCode(), 128 + 9);

    for (platform::ChildProcess& keeper : keepers) TellChild(keeper, "pause");
    for (platform::ChildProcess& keeper : keepers) ExpectChildOk(keeper);
    model.Settle(table);
    model.Write(model_file);
    for (platform::ChildProcess& keeper : keepers) TellChild(keeper, "check " + model_file);
    for (platform::ChildProcess& keeper : keepers) ExpectChildOk(keeper);
  }
  for (platform::ChildProcess& keeper : keepers) {
    TellChild(keeper, "quit");
    ASSERT_EQ(keeper.Wait(), platform::WaitResult::kSignalled);
    EXPECT_EQ(keeper.ExitCode(), 0);
  }
}

}  // namespace
