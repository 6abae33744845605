// The post-update table check in a scratch installation: a table whose new definition
// gained a field is rebuilt with every record and chain, an unchanged one is left, client
// folders and record files are chosen by their names, missing definitions are passed,
// and a failed import stops the check with the lock held and its work file kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Qvtappl/program/message_box.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/tests/update_fixture.h"

namespace {

using servtest::Installation;

// Runs the second update phase on an installation whose customer table was filled under the old
// definition, and judges it by the log, the files left behind and the records read back. Each test
// stores the customers first, then locks, then writes the new definition, since the records must
// exist in the old layout for a rebuild to have work. CountingBoxes takes over the message boxes
// for its lifetime and answers each with OK, so a test can tell a silent run from a reported
// failure.
class CountingBoxes final : public MessageBoxHandler {
 public:
  CountingBoxes() { SetMessageBoxHandler(this); }
  ~CountingBoxes() override { SetMessageBoxHandler(nullptr); }
  int Show(const std::string& text, int, CallMeBack*) override {
    last = text;
    ++shown;
    return kIdOk;
  }
  std::string last;
  int shown = 0;
};

// Opens the table afresh after ClearDBMap and takes a null FieldLink as "no such field"; the file
// is closed again before the answer is returned.
bool HasField(const char* table, const char* field) {
  ClearDBMap();
  QVTFile file;
  file.Open(table);
  const bool found = file.FieldLink(field) != nullptr;
  file.Close();
  return found;
}

TEST(ProgramUpdate2, RebuildsAChangedTableAndLeavesTheOthers) {
  Installation install;
  CountingBoxes boxes;
  servtest::StoreCustomers(servtest::SampleCustomers());
  // A folder without the client number: its file bears a proper table name, yet must come through
  // the run unchanged.
  std::filesystem::create_directory(install.File("Mandant"));
  install.WriteText("Mandant/QVT1KD00.REL", "nicht geprueft");
  // One character short: in QVT1KD00.REL the two characters after "QVT1" are the table, KD; here
  // the same places would give "K0", the name the log must not contain.
  install.WriteText("Mandant0/QVT1K00.REL", "elf Zeichen");
  install.WriteText("Mandant0/QVT1ZZ00.REL", "ohne Definition");
  ASSERT_EQ(ProgramLock(true), 0);
  servtest::WriteNewCustomerDefinition(servtest::NewCustomerLayout::kExtraField);
  ClearDBMap();
  EXPECT_EQ(Program_Update_2(), 0);
  const std::string log = install.ReadText("UPDATE.PRO");
  EXPECT_NE(log.find("Check AP,not changed\n"), std::string::npos) << log;
  // One joined string, so the order is checked as well: symbol files first, then the export, then
  // the import.
  EXPECT_NE(log.find("Check KD,hold\nwrite symbolfile KD$.sym, done\nwrite symbolfile AP$.sym, "
                     "write symbolfile AP1$.sym, done\nStart REORG for KD, done\nStart RIVOIN for KD, done\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Check ZZ,"), std::string::npos);
  EXPECT_EQ(log.find("Check K0"), std::string::npos) << "an 11-character record file is no table";
  EXPECT_EQ(boxes.shown, 0) << boxes.last;
  EXPECT_TRUE(install.Exists("QVTCONF")) << "unlocked";
  EXPECT_FALSE(install.Exists("REORG.TMP") || install.Exists("KD$.sym") || install.Exists("AP$.sym"));
  EXPECT_TRUE(HasField("KD", "ORT"));
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
  EXPECT_EQ(install.ReadText("Mandant/QVT1KD00.REL"), "nicht geprueft");
}

TEST(ProgramUpdate2, AFailedImportStopsTheCheckWithTheLockHeld) {
  Installation install;
  CountingBoxes boxes;
  servtest::StoreCustomers(servtest::SampleCustomers());
  ASSERT_EQ(ProgramLock(true), 0);
  servtest::WriteNewCustomerDefinition(servtest::NewCustomerLayout::kKeyOnNewField);
  ClearDBMap();
  // The result is 0 although the import fails, so the failure has to be read from the log, the box
  // and the lock.
  EXPECT_EQ(Program_Update_2(), 0);
  const std::string log = install.ReadText("UPDATE.PRO");
  EXPECT_NE(log.find("Start RIVOIN for KD, failed\nError : Programmupdate angehalten"), std::string::npos) << log;
  EXPECT_NE(boxes.last.find("REORG.TMP"), std::string::npos) << boxes.last;
  EXPECT_TRUE(install.Exists("REORG.TMP")) << "the only copy of the records stays";
  EXPECT_TRUE(install.Exists("FNOCTVQ")) << "the installation stays locked";
  EXPECT_FALSE(install.Exists("QVTCONF"));
  // Kept for comparison: an export by the second run would replace these records, which the
  // stopped import has not brought back into the table.
  const std::string kept = install.ReadText("REORG.TMP");
  EXPECT_EQ(Program_Update_2(), 0) << "a second run must not touch the work file";
  EXPECT_EQ(install.ReadText("REORG.TMP"), kept);
  EXPECT_TRUE(install.Exists("FNOCTVQ"));
  // The stopped update leaves the lock in place, so the test releases it itself.
  ProgramUnlock(true);
}

}  // namespace
