// The DVAppRecord functions: called as a script calls them (ids, adopted strings) for what
// they put into an entry, and across the seam by a DURVO program that dvc compiles and dvr
// runs in the demo installation, reading entries for a user with and without the level.
#include <gtest/gtest.h>

#include <string>

#include "Qvtappl/app/app_record_exports.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/program/program_globals.h"
#include "console_compiler/tests/console_session.h"
#include "examples/demo_installation/demo_installation.h"
#include "Qvtdb/data_layer.h"

namespace {

using console_test::ConsoleResult;
using console_test::ConsoleSession;

DVStrArg ScriptText(const char* text) { return SString(text).Release(); }

TEST(DVAppRecord, FillsTheEntryAndReadsTheTable) {
  testsupport::TempDir dir;
  demo::WriteDemoInstallation(dir.path());
  SetExportedText(g_levelgroup, "9999999999");
  const std::int32_t id = DVAppRecordCreate(1, 1, ScriptText("KD"), ScriptText(""));
  ASSERT_NE(id, 0);
  EXPECT_EQ(DVAppRecordAddGroup(id, -3), 0);
  EXPECT_EQ(DVAppRecordAddLevel(id, 7), 0);
  EXPECT_EQ(DVAppRecordAddCommandID(id, 120), 0);
  EXPECT_EQ(DVAppRecordAddComment(id, ScriptText("Bemerkung")), 0);
  EXPECT_EQ(DVAppRecordAddFormular(id, ScriptText("RECHNUNG")), 0);
  EXPECT_EQ(DVAppRecordAddFileName(id, ScriptText("X.DB")), 0);
  EXPECT_EQ(DVAppRecordAddName(id, ScriptText("vorher")), 0);
  EXPECT_EQ(DVAppRecordWrite(id), 0);
  const AppRecord* entry = AppRecordOfId(id);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->group, "-3");
  EXPECT_EQ(entry->commandId, 120);

  // Another application name with the job and sub-job of an entry: not found, unchanged.
  const std::int32_t other = DVAppRecordCreate(1, 1, ScriptText("ANDERS"), ScriptText(""));
  DVAppRecordAddName(other, ScriptText("bleibt"));
  const AppRecord before = *AppRecordOfId(other);
  EXPECT_EQ(DVAppRecordRead(other), -1);
  EXPECT_EQ(*AppRecordOfId(other), before);

  EXPECT_EQ(DVAppRecordRead(id), 0);
  EXPECT_EQ(entry->name, "Kunden");
  EXPECT_EQ(entry->form, "");
  EXPECT_EQ(entry->comment, "Kundenverwaltung");
  EXPECT_EQ(entry->level, 0);
  EXPECT_EQ(entry->fileName, "KD.DB");
  EXPECT_EQ(entry->commandId, 120);

  EXPECT_EQ(DVAppRecordRelease(id), 0);
  EXPECT_EQ(DVAppRecordRelease(other), 0);
  EXPECT_EQ(DVAppRecordRelease(0), 0);
  // A released or foreign id names no entry.
  EXPECT_EQ(AppRecordOfId(id), nullptr);
  EXPECT_EQ(DVAppRecordRead(id), -1);
  EXPECT_EQ(DVAppRecordAddLevel(id, 1), -1);
  EXPECT_EQ(DVAppRecordRelease(id), -1);
  SetExportedText(g_levelgroup, "");
  ClearDBMap();
}

constexpr const char* kScriptHead = R"(CLOAD "QVTDB.DLL";
CLOAD "QVTAPPL.DLL";
CLOAD "QVTLEVELTEST.DLL";
FUNCTION CCALL INT SetQVTMainPath(STRING P);
FUNCTION CCALL INT SetQVTFormPath(STRING P);
FUNCTION CCALL INT SetQVTDataPath(STRING P);
FUNCTION CCALL INT TestSetUserLevels(STRING L);
FUNCTION CCALL INT DVAppRecordCreate(INT JOB, INT SUBJOB, STRING APP, STRING PRG);
FUNCTION CCALL INT DVAppRecordRead(INT E);
FUNCTION CCALL INT DVAppRecordAddName(INT E, STRING T);
FUNCTION CCALL INT DVAppRecordAddGroup(INT E, INT G);
FUNCTION CCALL INT DVAppRecordWrite(INT E);
FUNCTION CCALL INT DVAppRecordRelease(INT E);
)";

TEST(DVAppRecordScript, ReadsEntriesForTheUsersLevels) {
  ConsoleSession session;
  demo::WriteDemoInstallation(session.Folder());
  {
    // The entry read: offered only from level 5 of group 1.
    AppRecordLink link;
    CString name = "Auswertungen";
    (void)link.Register(1, "CHEF", "", 1, name, "", "", 1, 5);
  }
  ClearDBMap();
  const std::string program = std::string(kScriptHead) + R"(INT MacMain() {
  INT E;
  INT F;
  SetQVTMainPath(")" + session.Folder() + R"(/");
  SetQVTFormPath("Formular");
  SetQVTDataPath("0");
  E = DVAppRecordCreate(1, 1, "CHEF", "");
  F = DVAppRecordCreate(1, 1, "ANDERS", "");
  PRINT DVAppRecordRead(E), " ";
  TestSetUserLevels("0400000000");
  PRINT DVAppRecordRead(E), " ";
  TestSetUserLevels("0500000000");
  PRINT DVAppRecordRead(E), " ", DVAppRecordRead(F), " ";
  PRINT DVAppRecordAddName(E, "x"), DVAppRecordAddGroup(E, -3), DVAppRecordWrite(E), " ";
  PRINT DVAppRecordRelease(E), DVAppRecordRelease(0), DVAppRecordRelease(E), DVAppRecordRead(E);
  RETURN 0;
}
)";
  session.Write("PROG.DV", program);
  ConsoleResult compiled = session.Run("dvc", {"/NS", "PROG"});
  ASSERT_EQ(compiled.exit_code, 0) << compiled.out << compiled.err;
  // dvr unloads the framework library at its end; what the library's static objects made
  // while it loaded lives until the process ends by design, so under LeakSanitizer only
  // allocations of load-time initialisers are let pass.
  session.Write("lsan.supp", "leak:call_init\n");
  ConsoleResult run =
      session.Run("dvr", {"PROG"}, "", {"LSAN_OPTIONS=suppressions=" + session.Folder() + "/lsan.supp"});
  // Nobody logged on, then a level too low in group 1, then enough; another name is -1.
  EXPECT_EQ(run.out, "-1 -1 0 -1 000 00-1-1") << run.err;
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

}  // namespace
