// Across the seam to the run time: a form edited and saved in the designer program is
// opened as the runtime program opens it, bound to the demo's application "BK", and its
// head prints the new text with the record's values; a field added to the application's
// table in its grid window is a field of the table the run time opens.
#include <gtest/gtest.h>

#include "Dvrun/host/mac_macro.h"
#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_font.h"
#include "platform/draw/recording_dc.h"
#include "platform/files/profile.h"

namespace morvprogtest {
namespace {

class RuntimeSeamTest : public InstallationTest {};

TEST_F(RuntimeSeamTest, AFormSavedInTheDesignerPrintsItsNewTextInTheRunTime) {
  const std::string path = Form("BK.FR");
  morvprog::RunDesigner({"morv", path}, surface_, [&](morvprog::CMorvProgram& program) {
    auto& window = dynamic_cast<morvprog::LayoutWindow&>(*program.Documents().at(0));
    dynamic_cast<CPrintFont*>(window.Document().FindSymbol("zztitel"))->SetText("Rechnung");
    EXPECT_TRUE(program.SaveDocument(window));
    return 0;
  });
  ASSERT_TRUE(surface_.errors.empty());

  QVTBaseApp app;
  app.Create(9, false);
  app.SetMode(QVTBaseApp::kModeDocument);
  ASSERT_TRUE(app.OpenApp("BK", false));
  QVTPrintDoc form;
  form.SetDesignerDocument(false);
  LoadDocumentFile(form, path.c_str());
  form.Initialize(&app, "bk");
  dvrun::MacMacro* program = form.GetMac();
  ASSERT_NE(program, nullptr);
  std::int32_t index = 0;
  DBFieldBase* number = app.Files().FindFile("bk")->FindSymbol("bknr", 0, &index);
  ASSERT_NE(number, nullptr);
  *number = "4711";
  CPrintGroup* head = form.FindGroup(kGroupFormHead);
  ASSERT_NE(head, nullptr);
  head->Init(program);
  head->CalcFormat(program);
  qvtdraw::RecordingDc page(600, 600, true);
  {
    GDICache cache(page, form.MapMode());
    head->DrawItems(cache, program);
  }
  std::string printed;
  for (const std::string& line : page.Lines()) printed += line + "\n";
  EXPECT_NE(printed.find("Rechnung"), std::string::npos) << printed;
  EXPECT_NE(printed.find("4711"), std::string::npos) << printed;
}


TEST_F(RuntimeSeamTest, AFieldAddedToTheApplicationInTheDesignerIsATableFieldInTheRunTime) {
  ASSERT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,DB"));
  morvprog::RunDesigner({"morv", Form("BK.DB")}, surface_, [&](morvprog::CMorvProgram& program) {
    EXPECT_EQ(program.Documents().size(), 1u);
    if (program.Documents().size() != 1u) return 0;
    auto& window = dynamic_cast<morvprog::GridWindow&>(*program.Documents()[0]);
    auto& doc = dynamic_cast<CMorvDBDoc&>(window.Document());
    morvui::CMorvTblView& view = *window.Views().front();
    // "Datenfeld" with no row selected appends a row; its cells are typed as the grid
    // stores an edited cell.
    view.NewDataRowCommand();
    doc.SetRecType(0);
    const int row = doc.FieldCount() - 1;
    doc.SetGridData(kColumnLabel, row, "Bemerkung");
    doc.SetGridData(kColumnSymbol, row, "bkbemerk");
    doc.SetGridData(kColumnLength, row, "30");
    doc.SetGridData(kColumnType, row, "8");
    EXPECT_TRUE(program.SaveDocument(window));
    return 0;
  });
  ASSERT_TRUE(surface_.errors.empty()) << surface_.errors.front();

  QVTBaseApp app;
  app.Create(9, false);
  app.SetMode(QVTBaseApp::kModeDocument);
  ASSERT_TRUE(app.OpenApp("BK", false));
  std::int32_t index = 0;
  DBFieldBase* added = app.Files().FindFile("bk")->FindSymbol("bkbemerk", 0, &index);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetLa(), 30);
  *added = "geliefert";
  EXPECT_EQ(std::string(added->GetData()), "geliefert");
}

}  // namespace
}  // namespace morvprogtest
