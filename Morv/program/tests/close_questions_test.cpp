// Unsaved work never goes without a question: closing a changed document or quitting
// the designer asks "Ja", "Nein", "Abbrechen" for every changed form and script source,
// and "Abbrechen" keeps everything open.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <fstream>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/script_wiring.h"
#include "Morv/program/tests/program_fixture.h"
#include "platform/files/profile.h"
#include "script_editor/dv_view.h"

namespace morvprogtest {
namespace {

using Answer = morvprog::ProgramSurface::Answer;

class CloseQuestionsTest : public InstallationTest {
 protected:
  CloseQuestionsTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,DV"));
  }
};

TEST_F(CloseQuestionsTest, QuittingAsksForChangedFormsAndSourcesAndCancelKeepsThem) {
  WriteFile(File("quelle.dv"), "VOID MacMain() { PRINT 1; }\n");
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    auto* form = dynamic_cast<morvprog::LayoutWindow*>(program.NewDocument(morvprog::DocTemplate::kForm));
    EXPECT_NE(form, nullptr);
    if (form == nullptr) return 0;
    form->Document().MarkModified();
    program.OpenDocumentFile(File("quelle.dv"));
    morvui::CDVView* source = program.Sources().FindSource(File("quelle.dv"));
    EXPECT_NE(source, nullptr);
    if (source == nullptr) return 0;
    source->appendPlainText("// neu");
    const int windows = static_cast<int>(program.Frame()->Area().subWindowList().size());

    // "Abbrechen" at the first question: nothing closes, the designer stays.
    surface_.threeWay = Answer::kCancel;
    program.OnCommand(morvprog::kCmdExit);
    EXPECT_EQ(surface_.questions.size(), 1u);
    EXPECT_EQ(static_cast<int>(program.Frame()->Area().subWindowList().size()), windows);
    EXPECT_TRUE(program.Frame()->isVisible());

    // "Nein" to both: each changed window asked once, then all are gone.
    surface_.questions.clear();
    surface_.threeWay = Answer::kNo;
    program.OnCommand(morvprog::kCmdExit);
    EXPECT_EQ(surface_.questions.size(), 2u);
    EXPECT_TRUE(program.Frame()->Area().subWindowList().isEmpty());
    return 0;
  });
  // "Nein" stored nothing.
  std::ifstream in(File("quelle.dv"));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("neu"), std::string::npos);
}

}  // namespace
}  // namespace morvprogtest
