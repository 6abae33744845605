// The maintenance dialogs and the table chooser under offscreen Qt, driven by control id
// as a user would: "Start" enabling, the choosers filling the fields, and the public
// fields the host reads after "Start".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>

#include "Qvtappl/ui/dbd_chooser.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/ui/maintenance_dialogs.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "screenshot_folder.h"
#include "platform/window/text.h"

namespace {

using qvtwin::FindControlAs;

// The dialogs run modally, so a test arms what the user will do and then calls DoModal, which
// returns after the armed function has clicked a button. Inside that function a further answer is
// armed before a click that opens a chooser or file dialog, and the click returns when this inner
// dialog has closed. The results are read from the dialog object's public fields after DoModal. A
// scratch installation, created before the dialog, supplies the definitions and the current
// folder.
bool StartEnabled(const QDialog& dialog) { return qvtwin::FindControl(&dialog, qvtwin::kIdOk)->isEnabled(); }

// Replaces the field's content by real key events, so the dialog reacts as it does to a user. An
// empty text only clears the field.
void Type(const QDialog& dialog, int field, const char* text) {
  auto* edit = FindControlAs<QLineEdit>(&dialog, field);
  edit->clear();
  QTest::keyClicks(edit, text);
}

// The next file dialog chooses `path`.
void AnswerFileDialog(const std::string& path) {
  // The path is captured by value because the function runs later, when this helper has already
  // returned.
  qvtwin::AnswerNextModal([path](QDialog& shown) {
    auto& files = dynamic_cast<QFileDialog&>(shown);
    files.selectFile(QString::fromStdString(path));
    static_cast<QDialog&>(files).accept();  // QFileDialog::accept checks the choice
  });
}

// The next table chooser takes the last line that begins with `prefix`; the lines shown
// go to `lines`.
void AnswerChooser(const std::string& prefix, std::vector<std::string>* lines = nullptr) {
  // The prefix is copied for the later call, but `lines` is kept as a pointer: the vector must
  // live until the chooser has closed.
  qvtwin::AnswerNextModal([prefix, lines](QDialog& shown) {
    auto* list = FindControlAs<QListWidget>(&shown, kDbdChooserList);
    for (int i = 0; i < list->count(); ++i) {
      const std::string line = qvtwin::FromQString(list->item(i)->text());
      if (lines != nullptr) lines->push_back(line);
      // There is no break, so each match moves the selection on. With two "KD" lines the second
      // stays selected; without a match the chooser's own selection remains.
      if (line.compare(0, prefix.size(), prefix) == 0) list->setCurrentRow(i);
    }
    qvtwin::ClickControl(&shown, qvtwin::kIdOk);
  });
}

TEST(TableChooser, ListsApplicationTablesOnlyAndTakesTheFirstFileOfTwoWithOneShortName) {
  qvtwin::testing::EnsureGuiApplication();
  servtest::Installation install;
  // The copy has the same content and the same first two characters as KD.DB, which gives two
  // lines that begin alike.
  std::filesystem::copy_file(install.File("Formular/KD.DB"), install.File("Formular/KDALT.DB"));
  std::vector<std::string> lines;
  AnswerChooser("KD", &lines);  // the second of the two "KD" lines
  CDBDApps chooser(nullptr, TableKinds::kMaintained);
  ASSERT_EQ(chooser.DoModal(), qvtwin::kIdOk);
  std::vector<std::string> names;
  for (const std::string& line : lines) names.push_back(line.substr(0, 2));
  // Sorted; the position table AP is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"AA", "IM", "KD", "KD", "KT"}));
  // The second "KD" line was selected, yet KD.DB is expected and not KDALT.DB: the two characters
  // lead to the first file that begins with them.
  EXPECT_EQ(chooser.SelectFile(), "KD.DB");
}

// Answers the dialog with `drive` and answers what Start leaves in the dialog.
int RunDialog(qvtwin::Dialog& dialog, const std::function<void(QDialog&)>& drive,
              const std::string& screenshot) {
  // Capturing by reference works here because DoModal runs the function before RunDialog returns.
  qvtwin::AnswerNextModal([&](QDialog& shown) {
    servuitest::SaveScreenshot(shown, screenshot);
    drive(shown);
  });
  return dialog.DoModal();
}

TEST(MaintenanceDialogs, StartNeedsTwoCharactersAndTheChooserFillsTheTable) {
  qvtwin::testing::EnsureGuiApplication();
  servtest::Installation install;
  struct Case {
    // Answers the common base class, so one loop body drives both dialogs and reads `table` from
    // either.
    std::function<std::unique_ptr<qvtserv::TableOnlyDlg>()> make;
    const char* caption;
    const char* screenshot;
  };
  const Case cases[] = {
      {[] { return std::make_unique<qvtserv::IDXReorgDlg>(); },
       "Q.V.T.-System 51/2 - Index - Reorganisation", "maintenance_dialog_134"},
      {[] { return std::make_unique<qvtserv::CReorgDlg>(); },
       "Q.V.T.-System 51/2 - Datei Reorganisation", "maintenance_dialog_135"},
  };
  for (const Case& c : cases) {
    auto dialog = c.make();
    const int result = RunDialog(*dialog, [&](QDialog& shown) {
      EXPECT_EQ(shown.windowTitle().toStdString(), c.caption);
      EXPECT_FALSE(StartEnabled(shown));
      Type(shown, qvtserv::kTableField, "K");
      EXPECT_FALSE(StartEnabled(shown));
      // Two characters are enough for "Start"; the name is not one of the installation's tables,
      // so only the length counts at this point.
      Type(shown, qvtserv::kTableField, "XY");
      EXPECT_TRUE(StartEnabled(shown));
      // Emptied again so that the enabled "Start" and the table name checked below can come only
      // from the chooser.
      Type(shown, qvtserv::kTableField, "");
      AnswerChooser("KD");
      qvtwin::ClickControl(&shown, qvtserv::kChooseTable);
      EXPECT_TRUE(StartEnabled(shown));
      qvtwin::ClickControl(&shown, qvtwin::kIdOk);
    }, c.screenshot);
    EXPECT_EQ(result, qvtwin::kIdOk);
    // The chooser works with definition files such as KD.DB; the field the host reads holds just
    // the two-character name.
    EXPECT_EQ(dialog->table, "KD");
  }
}

// Choosing the output file enables "Start" with the table still empty: the host gets an
// empty table name and must check it.
TEST(MaintenanceDialogs, RivoOutputFileEnablesStartWithoutATable) {
  qvtwin::testing::EnsureGuiApplication();
  servtest::Installation install;
  const std::string output = install.File("AUS.RIV");
  qvtserv::RivoOutDlg dialog;
  const int result = RunDialog(dialog, [&](QDialog& shown) {
    // Armed before the click, because the file dialog opens and closes within it.
    AnswerFileDialog(output);
    qvtwin::ClickControl(&shown, 1007);
    EXPECT_TRUE(StartEnabled(shown));
    qvtwin::ClickControl(&shown, qvtwin::kIdOk);
  }, "maintenance_dialog_133");
  EXPECT_EQ(result, qvtwin::kIdOk);
  EXPECT_EQ(dialog.table, "");
  EXPECT_EQ(dialog.rivo_file, output);
  // Choosing a file must leave the process's current folder alone, since the installation's
  // relative names are resolved against it.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(install.Folder()));
}

TEST(MaintenanceDialogs, RivoInputHandsOverEveryField) {
  qvtwin::testing::EnsureGuiApplication();
  servtest::Installation install;
  install.WriteText("KD.RIV", "");
  const std::string symbols = install.File("Formular/KD.DB");
  qvtserv::CRivoDlg dialog;
  const int result = RunDialog(dialog, [&](QDialog& shown) {
    Type(shown, qvtserv::kTableField, "KD");
    // Typed as a bare name, while the symbol file below comes from a file dialog. The checks
    // expect the first back exactly as typed and the second with its full path.
    Type(shown, 1004, "KD.RIV");
    AnswerFileDialog(symbols);
    qvtwin::ClickControl(&shown, 1008);
    Type(shown, 1006, "AP.SYM");
    Type(shown, 1069, "TX.SYM");
    // A click toggles a box and does not set it, so the values expected at the end also depend on
    // the state in which the dialog opens its boxes.
    FindControlAs<QCheckBox>(&shown, 1022)->click();
    FindControlAs<QCheckBox>(&shown, 1048)->click();
    qvtwin::ClickControl(&shown, qvtwin::kIdOk);
  }, "maintenance_dialog_130");
  EXPECT_EQ(result, qvtwin::kIdOk);
  EXPECT_EQ(dialog.table, "KD");
  EXPECT_EQ(dialog.rivo_file, "KD.RIV");
  EXPECT_EQ(dialog.symbol_file, symbols);
  EXPECT_EQ(dialog.extended_symbol_file, "AP.SYM");
  EXPECT_EQ(dialog.text_symbol_file, "TX.SYM");
  // The three options are handed over as numbers, 0 for off and 1 for on.
  EXPECT_EQ(dialog.keep_positions, 0);
  EXPECT_EQ(dialog.one_transaction, 1);
  EXPECT_EQ(dialog.convert_character_set, 1);
}

TEST(MaintenanceDialogs, ImportDescriptionEnablesStartWhenNotEmpty) {
  qvtwin::testing::EnsureGuiApplication();
  servtest::Installation install;
  install.WriteText("KUNDEN.IMP", "QVTNAME KD\r\n");
  qvtserv::SSeqImpDlg dialog;
  const int result = RunDialog(dialog, [&](QDialog& shown) {
    EXPECT_EQ(shown.windowTitle(), "Import Fremddaten");
    EXPECT_FALSE(StartEnabled(shown));
    // One character is enough here, unlike in the table dialogs, because the field takes the name
    // of a description file. The control ids are the ones those dialogs use for the table and its
    // chooser.
    Type(shown, qvtserv::kTableField, "x");
    EXPECT_TRUE(StartEnabled(shown));
    // Clearing must disable "Start" again; this also makes sure that the chosen file, not the
    // earlier text, enables it below.
    Type(shown, qvtserv::kTableField, "");
    EXPECT_FALSE(StartEnabled(shown));
    AnswerFileDialog(install.File("KUNDEN.IMP"));
    qvtwin::ClickControl(&shown, qvtserv::kChooseTable);
    EXPECT_TRUE(StartEnabled(shown));
    qvtwin::ClickControl(&shown, qvtwin::kIdOk);
  }, "maintenance_dialog_143");
  EXPECT_EQ(result, qvtwin::kIdOk);
  EXPECT_EQ(dialog.description_file, install.File("KUNDEN.IMP"));
}

}  // namespace
