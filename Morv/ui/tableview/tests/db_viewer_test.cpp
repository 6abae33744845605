/*
 * Tests the table viewer on a demo installation in a temporary directory, with real child
 * processes acting as the other station. The children add or rename a user while the viewer has
 * the same table open. Their changes have to arrive through the viewer's own timer, so the test
 * waits for the redraw count to rise and then reads the cells through the grid callbacks. Error
 * messages are collected in a list, so no message box stops the run.
 */
#include "Morv/ui/tableview/db_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <filesystem>

#include "Qvtappl/ui/grid/qvt_grid.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/table_layouts.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace morvui {
namespace {

namespace fs = std::filesystem;

// The writer of the other station: one new user in the installation of args[0].
QVT_TEST_CHILD(user_writer) {
  // The child is a process of its own and has to be pointed at the parent's installation before it
  // opens a table.
  demo::UseInstallation(args.at(0));
  QVTFile users;
  users.Open("US");
  users.clearbuf();
  *users.FieldLink("usid") = args.at(1).c_str();
  *users.FieldLink("usname") = "Neu";
  users.Write();
  users.Close();
  return 0;
}

// The other station renames the user in the slot at position args[1] to args[2].
QVT_TEST_CHILD(user_renamer) {
  demo::UseInstallation(args.at(0));
  QVTFile users;
  users.Open("US");
  // If the slot cannot be read, nothing is written, and exit code 2 fails the parent's comparison
  // with 0.
  if (users.Read(0, nullptr, std::stoll(args.at(1))) != 0) return 2;
  *users.FieldLink("usname") = args.at(2).c_str();
  users.Write();
  users.Close();
  return 0;
}

// Returns the child's exit code, or -1 if it did not start or took longer than 30 seconds. The
// wait runs no event loop, so the viewer's timer cannot fire while the child works.
int RunChild(const std::string& name, const std::vector<std::string>& args) {
  QProcess child;
  const auto argv = testsupport::ChildArgv(name, args);
  QStringList arguments;
  for (std::size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
  child.start(QString::fromStdString(argv[0]), arguments);
  if (!child.waitForFinished(30000)) return -1;
  return child.exitCode();
}

// The two fields become columns 1 and 2. The fixture writes only the definition and no record,
// which gives the tests an empty table.
demo::TableLayout ScratchLayout(const char* name) {
  return demo::TableLayout{name, "Probe", {{"zzid", "Kennung", 8, 8}, {"zzbetrag", "Betrag", 10, 2}}, {{{1}, 0}}};
}

class DBViewerTest : public ::testing::Test {
 protected:
  DBViewerTest() {
    demo::WriteDemoInstallation(dir_.path());
    demo::WriteTableDefinition(ScratchLayout("ZZ"), dir_.path() + "/Formular");
    demo::UseInstallation(dir_.path());
    viewer_.showError = [this](const QString& text) { errors_.push_back(text); };
    viewer_.resize(640, 300);
  }

  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (int i = 0; i < viewer_.Grid().GetColumnCount(); ++i) titles.push_back(viewer_.Grid().GetColumnText(i));
    return titles;
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (int i = 0; i < viewer_.Grid().GetColumnCount(); ++i) ids.push_back(viewer_.Grid().GetColumnID(i));
    return ids;
  }
  // The rows' texts of column id.
  std::vector<std::string> Column(int id) {
    // An unreadable slot adds a star instead of being left out, so index i is row i in the list of
    // any column.
    std::vector<std::string> texts;
    for (int r = 0; r < viewer_.GetGridRowCount(); ++r) texts.push_back(viewer_.GetGridData(id, r));
    return texts;
  }

  // The order of these members matters: a widget can be built only once the application exists,
  // and viewer_, being last, is destroyed first, while the directory of its table is still there.
  QApplication* app_ = qvtwin::testing::EnsureGuiApplication();
  testsupport::TempDir dir_;
  std::vector<QString> errors_;
  CDBViewer viewer_;
};

TEST_F(DBViewerTest, EmptyTableShowsNoRowsAndFieldsStartAtOneWithoutLink) {
  ASSERT_TRUE(viewer_.OpenTable("ZZ"));
  EXPECT_EQ(viewer_.windowTitle(), "ZZ");
  EXPECT_EQ(viewer_.GetGridRowCount(), 0);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Pos", "zzid", "zzbetrag"}));
  // Without a Link column and with Pos at index 0, a field's number and its column index agree
  // here, as the flag checks below use them.
  EXPECT_EQ(Ids(), (std::vector<int>{kColumnPos, 1, 2}));
  EXPECT_EQ(viewer_.Grid().GetColumnFlags(2), 1);  // a number
  EXPECT_EQ(viewer_.Grid().GetColumnFlags(1), 0);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DBViewerTest, UnknownTableIsReportedAndClosed) {
  // Shown first, so that being invisible at the end proves the failed opening closed the window.
  viewer_.show();
  EXPECT_FALSE(viewer_.OpenTable("QQ"));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], QString::fromUtf8("Die Tabelle QQ konnte nicht geöffnet werden"));
  EXPECT_FALSE(viewer_.IsOpen());
  EXPECT_FALSE(viewer_.isVisible());
}

TEST_F(DBViewerTest, RecordOfAnotherProcessShowsAfterTheNextTick) {
  ASSERT_TRUE(viewer_.OpenTable("US"));
  viewer_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer_));
  const int rows = viewer_.GetGridRowCount();
  const auto ids = Column(1);
  EXPECT_NE(std::find(ids.begin(), ids.end(), "demo"), ids.end());
  // Positions are the slots' own, one slot apart.
  const auto positions = Column(kColumnPos);
  ASSERT_GE(positions.size(), 2u);
  // Compared as numbers, since as text "1000" would sort before "200".
  EXPECT_LT(std::stoll(positions[0]), std::stoll(positions[1]));

  ASSERT_EQ(RunChild("user_writer", {dir_.path(), "neu"}), 0);

  // Taken after the child has ended but before the event loop runs again, so the redraw for its
  // record cannot have been counted yet.
  const int redraws = viewer_.Redraws();
  // About two ticks; the bound only keeps a broken viewer from hanging the run.
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer_.Redraws() > redraws; }, 10 * kViewerTickMs));
  EXPECT_EQ(viewer_.GetGridRowCount(), rows + 1);
  const auto after = Column(1);
  EXPECT_NE(std::find(after.begin(), after.end(), "neu"), after.end());
  qvtwin::testing::SaveScreenshot(viewer_, "morv_table_viewer");

  // A record changed in place, which adds no slot.
  const auto names = Column(3);
  // The new name must be absent beforehand, or finding it later would prove nothing.
  ASSERT_EQ(std::count(names.begin(), names.end(), "Umbenannt"), 0);
  const int again = viewer_.Redraws();
  const auto users = Column(1);
  const auto gast = std::find(users.begin(), users.end(), "gast");
  ASSERT_NE(gast, users.end());
  // Both lists run over the same rows, so the index of "gast" in the first one finds its slot
  // position in the second. It stays text, as the child takes it as an argument.
  const std::string position = Column(kColumnPos)[static_cast<std::size_t>(gast - users.begin())];
  ASSERT_EQ(RunChild("user_renamer", {dir_.path(), position, "Umbenannt"}), 0);
  // The row count stays the same this time, so the redraw has to be brought on by another sign of
  // change.
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer_.Redraws() > again; }, 10 * kViewerTickMs));
  const auto renamed = Column(3);
  EXPECT_EQ(std::count(renamed.begin(), renamed.end(), "Umbenannt"), 1);
}

TEST_F(DBViewerTest, DamagedSlotShowsStarAndClosedViewerReadsNothing) {
  ASSERT_TRUE(viewer_.OpenTable("US"));
  const int rows = viewer_.GetGridRowCount();
  ASSERT_GT(rows, 0);
  // A row past the end of the statistics reads as failed.
  EXPECT_EQ(viewer_.GetGridData(1, rows + 5), "*");
  EXPECT_TRUE(viewer_.GetGridDisabled(1, rows + 5));
  // Row 0 is readable, as the next check shows, so this star comes from the column number alone.
  EXPECT_EQ(viewer_.GetGridData(99, 0), "*");  // no such field
  EXPECT_FALSE(viewer_.GetGridDisabled(1, 0));
  viewer_.close();
  // Taken after closing; the three calls that follow must leave it unchanged.
  const auto reads = viewer_.Reads();
  viewer_.Tick();
  // Empty and not a star: without a table the cell is answered before any read could fail.
  EXPECT_EQ(viewer_.GetGridData(1, 0), "");
  EXPECT_EQ(viewer_.GetGridRowCount(), 0);
  EXPECT_EQ(viewer_.Reads(), reads);
}

}  // namespace
}  // namespace morvui
