// Two processes share one record file: each runs 20,000 random operations (new records
// through GetFree and WriteDyn, rewrites that grow and shrink chains, deletes, reads) at
// the same time and keeps a model of its own records. Afterwards the file is checked
// slot by slot from its raw bytes: the free list and the records' chains account for
// every slot exactly once, the header's counters agree, and every record reads back as
// its writer last wrote it.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/lfile_lock.h"
#include "Qvtdb/tests/child_test_support.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "testsupport/child_process.h"

namespace {

using namespace lfile_test;

constexpr int kRecordLength = 100;  // slot size 128: records of up to 430 bytes take 5 slots
constexpr int kLongestRecord = 4 * kRecordLength + 30;
constexpr int kOperations = 20000;
constexpr std::size_t kRecordsKept = 150;

using SlotModel = std::map<std::int64_t, std::vector<unsigned char>>;

void WriteModel(const SlotModel& model, const std::string& path) {
  std::ofstream out(path);
  for (const auto& [position, bytes] : model) {
    out << position << ' ' << bytes.size();
    for (unsigned char b : bytes) out << ' ' << static_cast<int>(b);
    out << '\n';
  }
}

SlotModel ReadModel(const std::string& path) {
  SlotModel model;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::int64_t position = 0;
    std::size_t length = 0;
    fields >> position >> length;
    std::vector<unsigned char>& bytes = model[position];
    for (std::size_t i = 0; i < length; ++i) {
      int b = 0;
      fields >> b;
      bytes.push_back(static_cast<unsigned char>(b));
    }
  }
  return model;
}

// One worker: args are the file, a seed and the file its model goes to. It says "ready"
// and starts on the line "go" from its standard input.
QVT_TEST_CHILD(lfile_stress_worker) {
  // The other worker holds the header lock for microseconds, not for 200 ms.
  qvtdb::SetLockRetryPause([] { std::this_thread::yield(); });
  const unsigned seed = static_cast<unsigned>(std::stoul(args.at(1)));
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto new_bytes = [&] {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(1 + below(kLongestRecord)));
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
  };
  SlotModel model;
  try {
    UsedFile file = Use(args.at(0));
    LockOwner owner(("Arbeiter " + args.at(1)).c_str());
    if (!child_test::SayReadyAndWaitForGo()) return 2;

    auto pick = [&] {
      auto it = model.begin();
      std::advance(it, below(static_cast<int>(model.size())));
      return it;
    };
    auto verify = [&](std::int64_t position, const std::vector<unsigned char>& expected) {
      int result = -1;
      if (ReadRecord(*file, position, kLongestRecord, &result) == expected && result == 0)
        return true;
      std::cerr << "worker " << seed << ": record at " << position << " differs\n";
      return false;
    };
    for (int op = 0; op < kOperations; ++op) {
      const int kind = below(100);
      const bool full = model.size() >= kRecordsKept;
      if (model.empty() || (kind < 35 && !full)) {  // a new record
        std::int64_t position = 0;
        file->GetFree(&position);
        if (file->Lock(position, &owner) != 0) return 3;
        std::vector<unsigned char> bytes = new_bytes();
        file->WriteDyn(position, bytes.data(), static_cast<int>(bytes.size()), &owner);
        file->Handle().FUnlock(position, &owner);
        model[position] = std::move(bytes);
      } else if (kind < 65) {  // a rewrite, longer or shorter
        auto it = pick();
        if (file->Lock(it->first, &owner) != 0) return 3;
        if (!verify(it->first, it->second)) return 4;
        it->second = new_bytes();
        file->WriteDyn(it->first, it->second.data(), static_cast<int>(it->second.size()), &owner);
        file->Handle().FUnlock(it->first, &owner);
      } else if (kind < 90 || full) {  // a delete
        auto it = pick();
        if (file->Lock(it->first, &owner) != 0) return 3;
        if (!verify(it->first, it->second)) return 4;
        // Unlocked before the slots go back: a slot still locked here could not be
        // written by the other worker once it took the slot from the free list.
        file->Handle().FUnlock(it->first, &owner);
        if (file->DeleteDyn(it->first, &owner) != 0) return 5;
        model.erase(it);
      } else {  // a read
        auto it = pick();
        if (!verify(it->first, it->second)) return 4;
      }
    }
  } catch (const QVTError& error) {
    std::cerr << "worker " << seed << ": " << error.ErrorText().GetData() << '\n';
    return 6;
  }
  WriteModel(model, args.at(2));
  return 0;
}

TEST(LFileStress, TwoProcessesShareOneFile) {
  testsupport::TempDir dir;
  const std::string path = dir.File("QVT1ZZ00.REL");
  CreateRecordFile(path, kRecordLength);

  std::vector<std::vector<std::string>> worker_args;
  std::vector<std::string> model_files;
  for (int i = 1; i <= 2; ++i) {
    model_files.push_back(dir.File("model" + std::to_string(i) + ".txt"));
    worker_args.push_back({path, std::to_string(i), model_files.back()});
  }
  ASSERT_NO_FATAL_FAILURE(child_test::RunWorkersTogether("lfile_stress_worker", worker_args));

  SlotModel records;
  for (const std::string& model_file : model_files) {
    for (auto& [position, bytes] : ReadModel(model_file)) {
      ASSERT_TRUE(records.emplace(position, bytes).second) << "two workers own " << position;
    }
  }

  // The raw file: every data slot is on the free list or in exactly one record's chain.
  const std::vector<unsigned char> bytes = FileBytes(path);
  const fmt::Header header = HeaderOf(bytes);
  const std::int64_t slot_size = fmt::SlotSizeFor(kRecordLength);
  ASSERT_EQ(header.first_data_position, slot_size);
  std::map<std::int64_t, std::string> owner_of;  // slot -> what holds it
  auto claim = [&](std::int64_t slot, const std::string& by) {
    ASSERT_TRUE(fmt::IsDataSlot(header, static_cast<std::int32_t>(slot_size), slot))
        << by << " links to " << slot;
    const auto [it, added] = owner_of.emplace(slot, by);
    ASSERT_TRUE(added) << "slot " << slot << " held by " << it->second << " and " << by;
  };
  std::int64_t free_slots = 0;
  for (std::int64_t slot = header.free_head; slot != 0; slot = SlotAt(bytes, slot).next) {
    ASSERT_NO_FATAL_FAILURE(claim(slot, "the free list"));
    ASSERT_EQ(SlotAt(bytes, slot).marker, 0);
    ++free_slots;
  }
  EXPECT_EQ(free_slots, header.free_count);

  std::int64_t continuation_slots = 0;
  for (const auto& [position, record] : records) {
    const std::string name = "the record at " + std::to_string(position);
    std::int64_t slot = position;
    std::size_t offset = 0;
    for (std::int32_t flag = 0;; flag = fmt::kContinuationFlag) {
      ASSERT_NO_FATAL_FAILURE(claim(slot, name));
      const std::size_t remaining = record.size() - offset;
      const std::size_t take = std::min<std::size_t>(remaining, kRecordLength);
      const SlotHead head = SlotAt(bytes, slot);
      ASSERT_EQ(head.marker, static_cast<std::int32_t>(remaining) | flag) << name;
      ASSERT_TRUE(std::equal(record.begin() + static_cast<std::ptrdiff_t>(offset),
                             record.begin() + static_cast<std::ptrdiff_t>(offset + take),
                             bytes.begin() + slot + fmt::kSlotData))
          << name;
      offset += take;
      if (offset == record.size()) {
        ASSERT_EQ(head.next, 0) << name;
        break;
      }
      slot = head.next;
      ++continuation_slots;
    }
  }
  EXPECT_EQ(continuation_slots, header.continuation_count);
  EXPECT_EQ(static_cast<std::int64_t>(owner_of.size()),
            (header.end - header.first_data_position) / slot_size);

  // Through the record file: every record reads back and a scan finds exactly them.
  UsedFile file = Use(path);
  std::set<std::int64_t> scanned;
  for (std::int64_t position = 0; file->NextRecord(&position) == 0;) scanned.insert(position);
  std::set<std::int64_t> expected;
  for (const auto& [position, record] : records) {
    expected.insert(position);
    EXPECT_EQ(ReadRecord(*file, position), record) << position;
  }
  EXPECT_EQ(scanned, expected);
}

}  // namespace
