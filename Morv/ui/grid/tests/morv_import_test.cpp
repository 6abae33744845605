// Previous-generation files into the grid windows: a table descriptor into the application
// window, booking and update rule files into theirs; a cancelled dialog and a damaged file
// leave the document as it was, the latter with its failure shown.
#include <gtest/gtest.h>

#include <QString>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/rules/tests/rules_fixture.h"
#include "Morv/ui/grid/morv_bu_view.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Morv/ui/grid/morv_up_view.h"
#include "Qvtappl/fields/dfield.h"
#include "platform/window/testing/gui_app.h"

namespace {

class ImportTest : public appdoctest::AppDocTest {
 protected:
  ImportTest() { qvtwin::testing::EnsureGuiApplication(); }
  std::string Write(const char* name, const std::string& bytes) {
    std::ofstream(dir_.File(name), std::ios::binary) << bytes;
    return dir_.File(name);
  }
  // Every window's dialogs answer path and record the errors.
  void Answer(morvui::CMorvTblView& view, std::string path) {
    view.askConvertPath = [path](const QString& filter) {
      filters_.push_back(filter);
      return path;
    };
    view.showError = [this](const QString& text) { shown_.push_back(text); };
  }

  static inline std::vector<QString> filters_;
  std::vector<QString> shown_;
};

// Three fields kunr, kuname, kuort in record type 0.
const char kDescriptor[] =
    "9,0\r\n\"Kunden\"\r\n2\r\n\"ABCDEF\"\r\n\"\"\r\n1\r\n1,0\r\n3,40\r\n6,8\r\n20,8\r\n-10,-8\r\n"
    "\"Nummer\",0,0,0,0,16,\"\",\"1\",\"9\"\r\n"
    "\"Name\",0,0,0,0,0,\"\",\"\",\"\"\r\n"
    "\"Ort\",0,0,0,0,65,\"\",\"\",\"\"\r\n"
    "1\r\n0,0\r\nSYMBOLE\r\nkunr\r\nkuname\r\nkuort\r\n";

TEST_F(ImportTest, ADescriptorFillsTheApplicationWindow) {
  CMorvDBDoc doc(app_);
  morvui::CMorvDBView view(doc, 0);
  view.InitialUpdate();
  int windows = 0;
  view.createRecordTypeWindow = [&] { return ++windows > 0; };

  Answer(view, "");  // cancelled
  EXPECT_FALSE(view.ImportDescriptorCommand());
  EXPECT_FALSE(doc.IsModified());

  Answer(view, Write("KUNDEN.dsc", kDescriptor));  // the text form whatever the case
  ASSERT_TRUE(view.ImportDescriptorCommand());
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(view.Grid()->GetItemCount(), 3);
  EXPECT_EQ(doc.GetGridData(kColumnSymbol, 1), "kuname");
  EXPECT_EQ(windows, 0);  // no fields in record types 1 and 2
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(ImportTest, ADamagedFileIsShownAndChangesNothing) {
  CMorvDBDoc doc(app_);
  morvui::CMorvDBView view(doc, 0);
  view.InitialUpdate();
  Answer(view, Write("KAPUTT.DSC", std::string(kDescriptor).substr(0, 60)));
  EXPECT_FALSE(view.ImportDescriptorCommand());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].indexOf("KAPUTT.DSC"), -1) << shown_[0].toStdString();
  EXPECT_EQ(doc.FieldCount(), 0);
  EXPECT_FALSE(doc.IsModified());

  CMorvBUDoc rule(app_, QVTBUDoc::kBookingRule);
  morvui::CMorvBUView ruleView(rule);
  ruleView.InitialUpdate();
  Answer(ruleView, Write("ABCDEF.BU1", "kein Regelwerk"));
  EXPECT_FALSE(ruleView.ImportRuleFileCommand(false));
  EXPECT_EQ(shown_.size(), 2u);
  EXPECT_EQ(rule.ItemCount(), 0);
  EXPECT_FALSE(rule.IsModified());
}

TEST_F(ImportTest, AnUpdateRuleFileFillsTheUpdateWindow) {
  CMorvUPDoc doc(app_);
  morvui::CMorvUPView view(doc);
  view.InitialUpdate();
  Answer(view, Write("UPXKUAB1.UP", "KOPF\r\nPreise\r\na = 1\r\nMenge\r\nb = 2\r\n"));
  ASSERT_TRUE(view.ImportRuleFileCommand());
  EXPECT_EQ(filters_.back(), "UP Dateien .up (*.up *.UP)");
  EXPECT_EQ(view.Grid()->GetItemCount(), 2);
  EXPECT_EQ(doc.GetShortName(), "ku");
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
