// The statistics dialog on a scratch installation, driven by control id: which names open
// a table, the three columns, the refresh while another process writes, the free-record
// reset and the symbol files.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QtTest/QTest>
#include <chrono>
#include <filesystem>
#include <limits>
#include <cstdio>
#include <string>

#include "Qvtappl/ui/window_message_box.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/ui/file_stat_dialog.h"
#include "maintenance/ui/maintenance_dialogs.h"
#include "platform/files/folder.h"
#include "platform/processes/process.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "screenshot_folder.h"
#include "testsupport/child_process.h"

namespace {

using qvtserv::FileStatDlg;

// Another station: stores customers NR 100 to 100 + count - 1 into KD and ends.
QVT_TEST_CHILD(store_customers) {
  if (!platform::SetCurrentFolder(args.at(0)).ok()) return 2;
  InitQVTPathes();
  std::vector<servtest::Customer> customers;
  for (int i = 0; i < std::stoi(args.at(1)); ++i) customers.push_back({100 + i, "Neu", "", "", {}});
  servtest::StoreCustomers(customers);
  ld_shutdown();
  return 0;
}

class StatisticsWindow {
 public:
  StatisticsWindow() { dialog.ShowModeless(); }
  ~StatisticsWindow() { dialog.close(); }

  void Name(const char* name) { qvtwin::FindControlAs<QLineEdit>(&dialog, qvtserv::kTableField)->setText(name); }
  std::string Figure(int id) const { return dialog.ItemText(id); }
  bool Enabled(int id) const { return dialog.Item(id)->isEnabled(); }
  std::string Title() const { return qvtwin::FromQString(dialog.windowTitle()); }
  // Clicks the button; the box that follows is answered with `answer` and its text kept
  // (UTF-8).
  std::string ClickAndAnswer(int button, int answer) {
    std::string text;
    qvtwin::AnswerNextModal([&](QDialog& box) {
      text = dynamic_cast<QMessageBox&>(box).text().toStdString();  // UTF-8
      qvtwin::ClickControl(&box, answer);
    });
    qvtwin::ClickControl(&dialog, button);
    return text;
  }

  QApplication* application = qvtwin::testing::EnsureGuiApplication();  // before any widget
  WindowMessageBoxes boxes;
  FileStatDlg dialog;
};

constexpr int kRecordsRow = 2;

TEST(FileStatistics, OnlyATwoCharacterNameOpensATableAndItsColumnsFollowItsFiles) {
  servtest::Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  StatisticsWindow window;
  for (const char* name : {"K", "KDX"}) {
    window.Name(name);
    EXPECT_EQ(window.Title(), "Q.V.T.-System 51/2 - Dateistatistik") << name;
    EXPECT_FALSE(window.Enabled(qvtserv::kWriteSymbolFiles)) << name;
    EXPECT_EQ(window.Figure(qvtserv::kDataFigures[kRecordsRow]), "") << name;
  }
  window.Name("KD");
  EXPECT_EQ(window.Title().rfind("Dateistatistik - ", 0), 0U);
  EXPECT_TRUE(window.Enabled(qvtserv::kClearFreeRecords));
  EXPECT_TRUE(window.Enabled(qvtserv::kWriteSymbolFiles));
  EXPECT_EQ(window.Figure(qvtserv::kDataFigures[kRecordsRow]), "3");
  EXPECT_NE(window.Figure(qvtserv::kIsamFigures[1]), "");
  EXPECT_EQ(window.Figure(qvtserv::kPositionFigures[kRecordsRow]), "4");
  EXPECT_EQ(window.Figure(qvtserv::kDataFigures[7]), window.Figure(qvtserv::kIsamFigures[7]));
  servuitest::SaveScreenshot(window.dialog, "maintenance_dialog_136");

  // IM has no extended table; AP, kept by position, no index file.
  window.Name("IM");
  EXPECT_EQ(window.Figure(qvtserv::kPositionFigures[kRecordsRow]), "");
  EXPECT_NE(window.Figure(qvtserv::kIsamFigures[1]), "");
  window.Name("AP");
  for (int id : qvtserv::kIsamFigures) EXPECT_EQ(window.Figure(id), "") << id;
  EXPECT_EQ(window.Figure(qvtserv::kDataFigures[kRecordsRow]), "4");
}

// A name that cannot be opened leaves no table: the buttons go off and the figures still
// shown are greyed out, not passed off as the new table's.
TEST(FileStatistics, ATableThatCannotBeOpenedLeavesStaleFiguresAndNoActions) {
  servtest::Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  StatisticsWindow window;
  window.Name("KD");
  ASSERT_TRUE(window.Enabled(qvtserv::kDataFigures[kRecordsRow]));
  window.Name("XY");
  EXPECT_FALSE(window.Enabled(qvtserv::kClearFreeRecords));
  EXPECT_FALSE(window.Enabled(qvtserv::kWriteSymbolFiles));
  for (int id : qvtserv::kDataFigures) EXPECT_FALSE(window.Enabled(id)) << id;
  EXPECT_EQ(window.Title(), "Q.V.T.-System 51/2 - Dateistatistik");
  window.Name("KD");
  EXPECT_TRUE(window.Enabled(qvtserv::kDataFigures[kRecordsRow]));
}

TEST(FileStatistics, RecordsAnotherProcessAddsShowWithinTwoTicks) {
  servtest::Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  StatisticsWindow window;
  window.Name("KD");
  ASSERT_EQ(window.Figure(qvtserv::kDataFigures[kRecordsRow]), "3");
  auto child = platform::ChildProcess::Start(
      testsupport::ChildArgv("store_customers", {install.Folder(), "20"}), {});
  ASSERT_TRUE(child.has_value());
  EXPECT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  ASSERT_EQ(child->ExitCode(), 0);
  EXPECT_TRUE(qvtwin::WaitOnGuiThread(
      [&] { return window.Figure(qvtserv::kDataFigures[kRecordsRow]) == "23"; },
      std::chrono::milliseconds(2500)))
      << window.Figure(qvtserv::kDataFigures[kRecordsRow]);
}

TEST(FileStatistics, ClearingTheFreeRecordsAsksFirst) {
  servtest::Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  servtest::DeleteEvenCustomers();
  StatisticsWindow window;
  window.Name("KD");
  const int freeRow = qvtserv::kDataFigures[3];
  ASSERT_EQ(window.Figure(freeRow), "1");
  EXPECT_EQ(window.ClickAndAnswer(qvtserv::kClearFreeRecords, qvtwin::kIdCancel),
            "Die Verwaltung der freien Sätze wird gelöscht !");
  EXPECT_EQ(window.Figure(freeRow), "1");
  window.ClickAndAnswer(qvtserv::kClearFreeRecords, qvtwin::kIdOk);
  EXPECT_EQ(window.Figure(freeRow), "0");
}

TEST(FileStatistics, SymbolFilesOneForEachRecordTypeReplacingEarlierOnes) {
  servtest::Installation install;
  StatisticsWindow window;
  install.WriteText("KD.sym", "alt");
  window.Name("KD");
  EXPECT_EQ(window.ClickAndAnswer(qvtserv::kWriteSymbolFiles, qvtwin::kIdOk),
            "Die Symboldatei(n) \"KD.sym\" wurde(n) erstellt");
  EXPECT_EQ(install.ReadText("KD.sym").substr(0, 9), "SYMBOLE\r\n");
  EXPECT_FALSE(install.Exists("KD1.sym"));
  EXPECT_FALSE(install.Exists("KD.sym.tmp"));

  window.Name("AP");
  EXPECT_EQ(window.ClickAndAnswer(qvtserv::kWriteSymbolFiles, qvtwin::kIdOk),
            "Die Symboldatei(n) \"AP.sym und AP1.sym\" wurde(n) erstellt");
  EXPECT_NE(install.ReadText("AP1.sym").find("ZEILE"), std::string::npos);

  // A folder in the way: the failure names the file and leaves no temporary file.
  std::filesystem::create_directory(install.File("KD.sym.tmp"));
  window.Name("KD");
  EXPECT_EQ(window.ClickAndAnswer(qvtserv::kWriteSymbolFiles, qvtwin::kIdOk),
            "Die Symboldatei(n) \"KD.sym\" konnte nicht erstellt werden");
  EXPECT_EQ(install.ReadText("KD.sym").substr(0, 9), "SYMBOLE\r\n");
}

TEST(FileStatistics, FiguresOfAnInconsistentHeaderShowAsUnknown) {
  LFileInfo torn;
  torn.slot_size = 64;
  torn.record_length = 60;
  torn.first_data_position = 512;
  torn.end = 512 + 64 * 10;
  torn.free_count = 11;  // more free records than slots
  torn.free_head = 512;
  const qvtserv::StatisticsColumn column = qvtserv::FormatStatistics(torn, false);
  EXPECT_EQ(column[2], "10");
  EXPECT_EQ(column[3], "?");
  EXPECT_EQ(column[4], "?");
  EXPECT_EQ(column[7], "Nein");
  torn.end = 100;  // before the data start
  const qvtserv::StatisticsColumn beforeStart = qvtserv::FormatStatistics(torn, true);
  EXPECT_EQ(beforeStart[2], "?");
  EXPECT_EQ(beforeStart[5], "?");
  EXPECT_EQ(beforeStart[7], "Ja");
  torn.end = 5'000'000'000LL;  // counts beyond 32 bits
  torn.free_count = 0;
  EXPECT_EQ(qvtserv::FormatStatistics(torn, true)[5], "5000000000");
}

// The slot count divides by the slot size read with the header: a size of 0 or below
// (a torn or foreign header) gives unknown figures, never a division by it.
TEST(FileStatistics, ASlotSizeOfZeroOrBelowIsNoDivisor) {
  for (const std::int32_t slotSize : {0, -64, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(slotSize);
    LFileInfo info;
    info.slot_size = slotSize;
    info.record_length = 60;
    info.first_data_position = 512;
    info.end = 1024;
    const qvtserv::StatisticsColumn column = qvtserv::FormatStatistics(info, false);
    EXPECT_EQ(column[0], "60");
    for (const int row : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(column[row], qvtserv::kUnknownFigure) << row;
  }
}

}  // namespace
