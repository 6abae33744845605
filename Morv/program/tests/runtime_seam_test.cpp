// Across the seam to the run time: a form edited and saved in the designer program is
// opened as the runtime program opens it, bound to the demo's application "BK", and its
// head prints the new text with the record's values.
#include <gtest/gtest.h>

#include "Dvrun/host/mac_macro.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_font.h"
#include "platform/draw/recording_dc.h"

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
  DBFieldBase* number = app.FindFile("bk")->FindSymbol("bknr", 0, &index);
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

}  // namespace
}  // namespace morvprogtest
