// The recent-file list: four entries, newest first, one per path in any letter case,
// kept in the profile; in the program, opened and saved documents enter it and its menu
// entries open them again.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>

#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/script_wiring.h"
#include "Morv/core/forms/morv_doc.h"
#include "script_editor/dv_doc.h"
#include "script_editor/dv_view.h"
#include "Morv/program/tests/program_fixture.h"
#include "platform/files/profile.h"
#include "script_editor/recent_files.h"

namespace morvprogtest {
namespace {

using morvprog::RecentFiles;
using morvprog::DocWindow;
using Paths = std::vector<std::string>;

class RecentFilesTest : public InstallationTest {};

TEST_F(RecentFilesTest, FourNewestFirstOnePerPathKeptInTheProfile) {
  RecentFiles recent;
  for (const char* path : {"/a/1.fr", "/a/2.fr", "/a/3.fr", "/a/4.fr", "/a/5.fr", "/A/3.FR"}) recent.Add(path);
  EXPECT_EQ(recent.Paths(), (Paths{"/A/3.FR", "/a/5.fr", "/a/4.fr", "/a/2.fr"}));
  const platform::Profile profile(morvprog::kProfileKey);
  recent.Save(profile);
  EXPECT_EQ(profile.GetString("Recent File List", "File1", ""), "/A/3.FR");
  RecentFiles loaded;
  loaded.Load(profile);
  EXPECT_EQ(loaded.Paths(), recent.Paths());
  loaded.Remove("/a/5.FR");
  loaded.Save(profile);
  RecentFiles again;
  again.Load(profile);
  EXPECT_EQ(again.Paths(), (Paths{"/A/3.FR", "/a/4.fr", "/a/2.fr"}));
}

// A file named relative to the current folder and by its absolute path is one entry,
// listed by its absolute path.
TEST_F(RecentFilesTest, ARelativeAndAnAbsoluteNameOfOneFileAreOneEntry) {
  RecentFiles recent;
  recent.Add("Formular/BK.FR");
  recent.Add(Form("BK.FR"));
  recent.Add("./Formular/../Formular/BK.FR");
  EXPECT_EQ(recent.Paths(), (Paths{std::filesystem::absolute(Form("BK.FR")).lexically_normal().string()}));
}

TEST_F(RecentFilesTest, OpenedDocumentsEnterTheMenuAndAGoneFileLeavesIt) {
  ASSERT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,MS"));
  morvprog::RunDesigner({"morv", Form("BK.ms"), Form("BK.FR")}, surface_, [&](morvprog::CMorvProgram& program) {
    EXPECT_EQ(program.Recent().Paths(), (Paths{Form("BK.FR"), Form("BK.ms")}));
    QAction* first = program.Action(morvprog::kCmdRecentFile1);
    QAction* second = program.Action(morvprog::kCmdRecentFile1 + 1);
    if (first == nullptr || second == nullptr) return 1;
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text().toStdString(), "&1 " + Form("BK.FR"));
    EXPECT_FALSE(program.Action(morvprog::kCmdRecentFile1 + 2)->isVisible());
    for (DocWindow* window : program.Documents()) program.CloseDocument(*window, false);
    first->trigger();
    EXPECT_EQ(program.Documents().size(), 1u);
    EXPECT_EQ(program.Documents().at(0)->Path(), Form("BK.FR"));
    std::filesystem::remove(Form("BK.ms"));
    second->trigger();
    EXPECT_EQ(program.Documents().size(), 1u);
    EXPECT_FALSE(second->isVisible());
    return 0;
  });
  EXPECT_EQ(surface_.errors.size(), 1u);  // the file that went away
  // The next start finds the list in the profile.
  RecentFiles kept;
  kept.Load(platform::Profile(morvprog::kProfileKey));
  EXPECT_EQ(kept.Paths(), Paths{Form("BK.FR")});
}

// A changed form and a changed source opened again from the list are the windows already
// open, their changes kept: no second window loads the file beside them.
TEST_F(RecentFilesTest, AChangedFileOpenedAgainFromTheListIsItsOpenWindow) {
  ASSERT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,MS,DV"));
  WriteFile(File("dbg.dv"), "VOID MacMain() { }\n");
  morvprog::RunDesigner({"morv", Form("BK.FR"), File("dbg.dv"), Form("BK.ms")}, surface_, [&](morvprog::CMorvProgram& program) {
    EXPECT_EQ(program.Recent().Paths(), (Paths{Form("BK.ms"), File("dbg.dv"), Form("BK.FR")}));
    EXPECT_EQ(program.Documents().size(), 2u);
    auto* form = dynamic_cast<morvprog::LayoutWindow*>(program.Documents().at(0));
    morvui::CDVView* source = program.Sources().FindSource(File("dbg.dv"));
    if (form == nullptr || source == nullptr) return 1;
    form->Document().MarkModified();
    source->insertPlainText("// neu\n");
    program.Action(morvprog::kCmdRecentFile1 + 2)->trigger();  // BK.FR
    EXPECT_EQ(program.Documents().size(), 2u);
    EXPECT_EQ(program.ActiveDocument(), form);
    EXPECT_TRUE(form->IsModified());
    program.Action(morvprog::kCmdRecentFile1 + 2)->trigger();  // dbg.dv, moved down by BK.FR
    EXPECT_EQ(program.Sources().ActiveSource(), source);
    EXPECT_TRUE(source->Document()->IsModified());
    EXPECT_TRUE(source->toPlainText().startsWith("// neu")) << source->toPlainText().toStdString();
    for (DocWindow* window : program.Documents()) program.CloseDocument(*window, false);
    return 0;
  });
}

}  // namespace
}  // namespace morvprogtest
