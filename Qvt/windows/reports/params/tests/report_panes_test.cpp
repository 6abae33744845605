/*
 * Drives the report panes without the report dialog: a test sets a pane's text, sends it a command
 * or Validate, and reads back the text, the messages and the ReportParams that WriteParams fills.
 * The fixture supplies the parent widget and fake fields, and Watch diverts messages into a vector
 * so that no message box stops the test. Panes that are watched are made with new and belong to
 * the parent widget; the others live on the stack and go before it.
 */
#include "Qvt/windows/reports/params/report_panes.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <vector>

#include "Qvt/windows/app/typed_controls.h"
#include "Qvt/dialogs/out_file_dialog.h"
#include "Qvtappl/ui/controls/check_ctrl.h"
#include "Qvt/reports/tests/fake_param_fields.h"
#include "platform/window/testing/gui_app.h"

namespace {

class ReportPanesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qvtwin::testing::EnsureGuiApplication(); }
  // Records the messages a pane shows instead of showing them.
  template <typename Pane>
  Pane& Watch(Pane& pane) {
    // The sink must be set before the first text is parsed, since a message raised earlier would
    // be shown instead of recorded.
    pane.SetMessageSink([this](const ParamMessage& m) { shown.push_back(m); });
    return pane;
  }
  QWidget dialog;
  FakeParamFields fields;
  std::vector<ParamMessage> shown;
};

// Asks the pane through CollectKeys, as a key bar would; a key the pane does not offer fails the
// test instead of passing as unchecked.
bool Checked(const QVTReportEntry& pane, int key) {
  std::vector<PaneKey> keys;
  pane.CollectKeys(keys);
  for (const PaneKey& k : keys) {
    if (k.key == key) return k.checked;
  }
  ADD_FAILURE() << "no key " << key;
  return false;
}

TEST_F(ReportPanesTest, FieldClicksJoinTheTextInEachPanesFormat) {
  QVTSelectEntry select(&dialog, fields);
  select.SetText("7:");
  // The first click on "7:" becomes the lower bound and brings the slash, the second the upper
  // bound without one.
  select.InsertField(12);
  EXPECT_EQ(select.Text(), "7:(12)/");
  select.InsertField(13);
  EXPECT_EQ(select.Text(), "7:(12)/(13)");

  QVTSearchEntry search(&dialog, fields, 4);
  search.SetText("abc");
  // A search text without fields gets the number and a colon in front; the next click joins the
  // field list with a dot, giving "12.13:abc".
  search.InsertField(12);
  EXPECT_EQ(search.Text(), "12:abc");
  search.InsertField(13);
  EXPECT_EQ(search.Text(), "12.13:abc");

  QVTDateEntry month(&dialog, fields, false, "15.03.2026", "datum");
  EXPECT_EQ(month.Text(), "03.2026");
  // The month pane's format is kNone, so a click leaves its text alone. The day pane appends the
  // bare number, which turns "15.03." into "15.03.2026".
  month.InsertField(12);
  EXPECT_EQ(month.Text(), "03.2026");
  QVTDateEntry day(&dialog, fields, true, "15.03.", "datum");
  day.InsertField(2026);
  EXPECT_EQ(day.Text(), "15.03.2026");
}

TEST_F(ReportPanesTest, SelectionPaneTakesTextsOnEnterAndKeepsFailedOnes) {
  QVTSelectEntry& select = Watch(*new QVTSelectEntry(&dialog, fields));
  select.SetText("kdnr:100/200");
  EXPECT_EQ(select.OnCommand(shellcmd::kEnter), 1);
  EXPECT_EQ(select.Text(), "");
  EXPECT_EQ(select.Combo().findText("12:100/200"), 0) << "the translated text goes into the list";
  select.SetText("13:b/a");
  // Validate parses the text still waiting in the edit part, without Enter, and returns the
  // message number: 15, as the lower bound "b" lies above the upper bound "a".
  EXPECT_EQ(select.Validate(), 15);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].number, 15);
  EXPECT_EQ(select.Text(), "13:b/a") << "a failed text stays for correction";
  ReportParams params;
  select.WriteParams(params);
  EXPECT_EQ(params.selections.size(), 2u);
  select.resize(400, 40);
  select.show();
  qvtwin::testing::SaveScreenshot(select, "report_selection_pane");
}

TEST_F(ReportPanesTest, SearchOptionsToggleAndABadPatternBlocksTheRun) {
  QVTSearchEntry& search = Watch(*new QVTSearchEntry(&dialog, fields, 4));
  EXPECT_TRUE(Checked(search, QVTSearchEntry::kCase));
  EXPECT_EQ(search.OnCommand(QVTSearchEntry::kCase), 1);
  EXPECT_FALSE(Checked(search, QVTSearchEntry::kCase));
  search.OnCommand(QVTSearchEntry::kRegular);
  // The bracket is never closed, so this is no valid regular expression. It is refused only
  // because kRegular was switched on just before.
  search.SetText("a[b");
  EXPECT_EQ(search.Validate(), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].number, 0);
  search.SetText("12:a+b");
  EXPECT_EQ(search.Validate(), 0);
  ReportParams params;
  search.WriteParams(params);
  ASSERT_EQ(params.selections.size(), 1u);
  EXPECT_EQ(params.selections[0].selection.flags, 16 | SingleSelection::kRegularExpression);
}

TEST_F(ReportPanesTest, EmptyFieldListsBlockTheRun) {
  QVTSortFormEntry& sortForm = Watch(*new QVTSortFormEntry(&dialog, fields, "BK"));
  EXPECT_EQ(sortForm.Validate(), 1);
  EXPECT_TRUE(shown.empty()) << "the sort format blocks silently";
  sortForm.OnCommand(QVTSortFormEntry::kDescending);
  EXPECT_TRUE(Checked(sortForm, QVTSortFormEntry::kDescending));
  // Of the four numbers in this text three count as output fields.
  sortForm.SetText("5:1,2+3");
  EXPECT_EQ(sortForm.Validate(), 0);
  ReportParams params;
  sortForm.WriteParams(params);
  EXPECT_TRUE(params.descending);
  EXPECT_EQ(params.outputFieldCount, 3);

  QVTScrEditEntry& edit = Watch(*new QVTScrEditEntry(&dialog, fields, "BK"));
  EXPECT_EQ(edit.Validate(), 1);
  ASSERT_EQ(shown.size(), 1u);
  // The escape fixes the byte compared to Latin-1, whatever the encoding of the source; it ends
  // before the "l", which is no hex digit.
  EXPECT_EQ(shown[0].argument, "Ung\xFCltige Ausgabefelder");
  EXPECT_STREQ(edit.ListFileExtension(), ".BR");
}

TEST_F(ReportPanesTest, ChangePaneListsEveryTextItApplies) {
  QVTGlobAendEntry& change = Watch(*new QVTGlobAendEntry(&dialog, fields));
  change.SetText("13:+1");
  EXPECT_EQ(change.OnCommand(shellcmd::kEnter), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].number, 19);
  EXPECT_EQ(change.Combo().count(), 1) << "also a failed change goes into the list";
  change.SetText("7:+10");
  EXPECT_EQ(change.Validate(), 0);
  ReportParams params;
  change.WriteParams(params);
  // Only "7:+10" arrives: the change refused with message 19 stays in the combo list but not in
  // the parameters.
  ASSERT_EQ(params.changes.size(), 1u);
  EXPECT_EQ(params.changes[0].operation, 2);
}

TEST_F(ReportPanesTest, UpdatePaneTogglesFunctionsByNumberOrSymbol) {
  dialog.resize(420, 260);
  const std::vector<QVTUpdateEntry::Function> functions{
      {1, "Lager", "lager"}, {2, "Bestand buchen", "bestand"}, {2, "Preise", "preis"}, {1, "Konten", "konto"}};
  QVTUpdateEntry& update = Watch(*new QVTUpdateEntry(&dialog, fields, functions, QRect(4, 40, 410, 210)));
  update.resize(410, 34);
  update.move(4, 4);
  // isVisible is true only when the parents are shown too, so the dialog has to be shown before
  // the check list is tested.
  dialog.show();
  update.show();
  EXPECT_TRUE(update.CheckList().isVisible());
  // Numbers count from 0, so this toggles the group "Lager" and with it entries 1 and 2. "preis"
  // then switches entry 2 off again, and "konto" switches entry 3 on.
  update.SetText("0");
  update.OnCommand(shellcmd::kEnter);
  EXPECT_EQ(update.Text(), "");
  EXPECT_EQ(update.CheckList().GetCheck(1), 1) << "a group checks the functions below it";
  update.SetText("preis");
  update.OnCommand(shellcmd::kEnter);
  update.SetText("konto");
  update.OnCommand(shellcmd::kEnter);
  update.SetText("unbekannt");
  update.OnCommand(shellcmd::kEnter);
  ASSERT_EQ(shown.size(), 1u);
  // The two literals join into one string: the symbol follows the message text without a space.
  EXPECT_EQ(shown[0].argument, "Symbol nicht gefunden" "unbekannt");
  update.SetText("9");
  update.OnCommand(shellcmd::kEnter);
  EXPECT_EQ(shown.size(), 1u) << "an index outside the list changes nothing";
  ReportParams params;
  update.WriteParams(params);
  // Symbols come in list order, each ended by CR LF, the last one too; "preis" is absent because
  // it was toggled twice.
  EXPECT_EQ(params.updateFunctions, "lager\r\nbestand\r\nkonto\r\n");
  qvtwin::testing::SaveScreenshot(dialog, "report_update_pane");
  // The check list is a child of the dialog, not of the pane, so it disappears only because the
  // pane hides it along with itself.
  update.hide();
  EXPECT_FALSE(update.CheckList().isVisible());
}

TEST_F(ReportPanesTest, DataOutputPaneWritesTheKeptTargetAndItsList) {
  QVTOutFileDlg settings;
  QVTDataOutEntry& out = Watch(*new QVTDataOutEntry(&dialog, fields, "BK", settings));
  std::vector<PaneKey> keys;
  out.CollectKeys(keys);
  ASSERT_EQ(keys.size(), 3u);
  // The pane puts its own key before those of the load and save pane it derives from.
  EXPECT_EQ(keys[0].key, QVTDataOutEntry::kFormat);
  EXPECT_EQ(keys[1].key, QVTLoadSaveEntry::kLoad);
  out.SetText("1.2");
  EXPECT_EQ(out.Validate(), 0);
  ReportParams params;
  out.WriteParams(params);
  EXPECT_EQ(params.outputKind, kOutTargetRivo);
  EXPECT_EQ(params.outputFile, settings.TargetFileName(kOutTargetRivo));
  EXPECT_EQ(params.outputFieldCount, 2);
}

}  // namespace
