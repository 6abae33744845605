// Tests of RivoOut: the exact text of a table with position records of both types and
// binary fields of 16, 17 and 0 bytes; removal of the table only after a complete run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "testsupport/scripted_message_boxes.h"
#include "platform/files/file_system_calls.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/recording_sink.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/serv_fixture.h"
#include "testsupport/file_kill.h"

namespace {

using servtest::Installation;

int Export(const char* table, const char* file, int remove) {
  return RivoOut(SString(table).Release(), SString(file).Release(), remove);
}

TEST(RivoOut, WritesRecordsWithTheirChainsAndBinaryBlocks) {
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  servtest::RecordingSink sink;
  ASSERT_EQ(Export("KD", "KD.RIV", 0), 0);
  const std::string expected =
      // customer 1: its values, then three position records
      "       1\r\nMeier\r\n"
      "*bin*\r\n16;\r\n41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 \r\n*endbin*\r\n"
      "*bin*\r\n17;\r\n0F 1E 2D 3C 4B 5A 69 78 87 96 A5 B4 C3 D2 E1 F0 \r\nFF \r\n*endbin*\r\n"
      "*bin*\r\n0;\r\n\r\n*endbin*\r\n"
      "*faktu*\r\nSchraube\r\n    12\r\n"
      "*text*\r\nfrei Haus\r\n"
      "*faktu*\r\nMutter\r\n     7\r\n"
      "*eor*\r\n"
      // customer 2: empty binary fields are written in full, no chain
      "       2\r\nHuber\r\n"
      "*bin*\r\n16;\r\n00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n*endbin*\r\n"
      "*bin*\r\n17;\r\n00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n00 \r\n*endbin*\r\n"
      "*bin*\r\n0;\r\n\r\n*endbin*\r\n"
      "*eor*\r\n"
      "       3\r\nSchulz\r\n"
      "*bin*\r\n16;\r\n5A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n*endbin*\r\n"
      "*bin*\r\n17;\r\n00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n00 \r\n*endbin*\r\n"
      "*bin*\r\n0;\r\n\r\n*endbin*\r\n"
      "*text*\r\nnur Text\r\n"
      "*eor*\r\n";
  EXPECT_EQ(install.ReadText("KD.RIV"), expected);
  EXPECT_EQ(sink.counters[1014], 3);
  EXPECT_EQ(sink.counters[1017], 4);
  EXPECT_EQ(sink.texts, (std::vector<std::string>{"KD", "KD.RIV"}));
  EXPECT_EQ(sink.closed, 1);
}

TEST(RivoOut, ReplacesAnExistingFileAndRemovesTheTableAfterACompleteRun) {
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  install.WriteText("KD.RIV", std::string(5000, 'x'));
  ASSERT_EQ(Export("KD", "KD.RIV", 1), 0);
  EXPECT_EQ(install.ReadText("KD.RIV").substr(0, 10), "       1\r\n");
  EXPECT_FALSE(install.Exists("Mandant0/QVT1KD00.REL"));
  EXPECT_FALSE(install.Exists("Mandant0/QVT1KD00.IDX"));
  EXPECT_FALSE(install.Exists("Mandant0/QVT1AP00.REL"));
}

// A cancelled export with the remove flag used to delete the table although its Rivo
// file held only the records written before the cancel.
TEST(RivoOut, ACancelledExportKeepsTheTable) {
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  servtest::RecordingSink sink(/*cancelAtRecords=*/1);
  ASSERT_EQ(Export("KD", "KD.RIV", 1), 0);
  EXPECT_EQ(sink.counters[1014], 1);
  EXPECT_TRUE(install.Exists("Mandant0/QVT1KD00.REL"));
  EXPECT_TRUE(install.Exists("Mandant0/QVT1KD00.IDX"));
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
}

// Reads of the customers' record file fail from a given byte on, as on a damaged disk.
class UnreadableFromPosition final : public platform::FileSystemCalls {
 public:
  explicit UnreadableFromPosition(std::int64_t from) : from_(from) {}
  int Open(const char* native_path, int flags, unsigned mode) override {
    const int file = FileSystemCalls::Open(native_path, flags, mode);
    if (file >= 0 && std::strstr(native_path, "QVT1KD00.REL") != nullptr) files_.insert(file);
    return file;
  }
  std::int64_t ReadAt(int os_file, void* dst, std::size_t n, std::int64_t offset) override {
    if (files_.count(os_file) != 0 && offset + static_cast<std::int64_t>(n) > from_) return -EIO;
    return FileSystemCalls::ReadAt(os_file, dst, n, offset);
  }
  bool MayMap() const override { return false; }

 private:
  std::int64_t from_;
  std::set<int> files_;
};

// An export that could not read every record must not remove the table.
TEST(RivoOut, ARecordThatCannotBeReadKeepsTheTable) {
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  std::int64_t second = 0;
  {
    QVTFile table;
    table.Open("KD");
    ASSERT_EQ(table.NextDataRecord(&second), 0);
    ASSERT_EQ(table.NextDataRecord(&second), 0);
    table.Close();
  }
  ScriptedMessageBoxes boxes({kIdOk});
  {
    UnreadableFromPosition damage(second);
    platform::ScopedFileSystemCalls installed(&damage);
    EXPECT_EQ(Export("KD", "KD.RIV", 1), 1);
  }
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(install.Exists("Mandant0/QVT1KD00.REL"));
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
}

// A backup killed at any write, or cancelled, leaves the older backup whole (it used to be
// deleted before the new one was written); a complete run replaces it.
TEST(RivoOut, AKillAtEveryWriteOrACancelLeavesTheOlderBackupWhole) {
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  ASSERT_EQ(Export("KD", "NEU.RIV", 0), 0);
  const std::string new_text = install.ReadText("NEU.RIV");
  const std::string old_text(5000, 'x');
  {
    install.WriteText("KD.RIV", old_text);
    servtest::RecordingSink sink(/*cancelAtRecords=*/1);
    ASSERT_EQ(Export("KD", "KD.RIV", 1), 0);
    EXPECT_EQ(install.ReadText("KD.RIV"), old_text);
  }
  ScriptedMessageBoxes boxes(std::vector<int>(1000, kIdOk));
  testsupport::ForEveryKill([&] { install.WriteText("KD.RIV", old_text); },
                            [&] { (void)Export("KD", "KD.RIV", 0); },
                            [&](int kill_at) {
                              const std::string now = install.ReadText("KD.RIV");
                              EXPECT_TRUE(now == old_text || now == new_text) << "killed at step " << kill_at;
                            },
                            [&] { EXPECT_EQ(install.ReadText("KD.RIV"), new_text); });
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
}

TEST(RivoOut, ATableThatCannotBeOpenedIsReported) {
  Installation install;
  ScriptedMessageBoxes boxes({kIdOk});
  EXPECT_EQ(Export("XY", "XY.RIV", 1), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Kann Arbeitsdatei XY nicht oeffnen");
  EXPECT_FALSE(install.Exists("XY.RIV"));
}

}  // namespace
