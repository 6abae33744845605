/*
 * Builds the surroundings in which a running application can be tested without windows: a demo
 * installation in a temporary folder, fakes that log requests, and masks and programs compiled
 * from source text. AppTest changes process-wide state (user levels, table cache) in its
 * constructor and restores it in its destructor. WriteMask and WriteProgram both go through
 * CompileScript and put files where the application looks or the test points it. OpenWithoutWindow
 * then brings an application up to the point where a window would be attached.
 */
#include "Qvt/app/tests/app_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/print/print_group_table.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/document_layouts.h"
#include "examples/demo_installation/table_layouts.h"

namespace apptest {

int FakeWindow::ShowPage(int page) {
  messages.push_back({Ask::kShowPage, page, nullptr});
  return 0;
}

intptr_t FakeFrame::Call(int code, void* /*first*/, void* /*second*/) {
  codes.push_back(code);
  return 0;
}

// The frame takes ownership, so a test can still inspect a request after the application has let
// go of it.
void FakeFrame::OpenEntry(std::unique_ptr<ChainRequest> request) { chains.push_back(std::move(request)); }

// Installing returns the shell that was active, which the destructor puts back; fakes must
// therefore end in reverse order of creation.
FakeShell::FakeShell() : previous_(SetRunningAppShell(this)) {}
FakeShell::~FakeShell() { SetRunningAppShell(previous_); }
void FakeShell::RunJob(const AppRecord& job) { calls.push_back("run " + job.name); }
void FakeShell::OpenVerw(const AppRecord& job, const CString& application) {
  calls.push_back("verw " + job.name + " " + application);
}
void FakeShell::OpenScriptWindow(const CString& programName, const CString& commandLine, QVTApp& /*app*/,
                                 QVTApp* owner) {
  calls.push_back("script " + programName + "|" + commandLine + "|" + (owner != nullptr ? "owner" : "none"));
}
void FakeShell::RemoveWindow(AppWindowLink& /*window*/) { calls.push_back("remove"); }

int FakeShell::PrintRecordForm(QVTApp& /*app*/, const AppRecord* job, bool preview) {
  // The two values are the sub-job and the preview flag: no job with preview gives "print 0 1".
  calls.push_back("print " + std::to_string(job != nullptr ? job->SubJob() : 0) + (preview ? " 1" : " 0"));
  return 1;
}

std::vector<std::uint8_t> CompileScript(const std::string& source) {
  // The error count and the error file are global to the compiler, so they are reset before and
  // after each run; otherwise one test's errors would carry over into the next.
  dvclib::Compiler().total_errors = 0;
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("TEST.DV", source, &image);
  std::string messages;
  // The messages must be read back before CloseErrorFile. The file is null when no temporary file
  // could be made, and the exception then carries no details.
  if (dvclib::ErrorFile != nullptr) {
    std::rewind(dvclib::ErrorFile);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, dvclib::ErrorFile) != nullptr) messages += buffer;
  }
  dvclib::CloseErrorFile();
  dvclib::Compiler().total_errors = 0;
  if (!ok) throw std::runtime_error("compile failed:\n" + messages);
  return image;
}

void WriteTextNumberedHeads(const std::string& formFolder) {
  demo::TableLayout heads = demo::DocumentHeadLayout();
  heads.columns[0].type = 8;  // text
  demo::WriteTableDefinition(heads, formFolder);
}

// The initializer saves the cache setting before the body sets it to 0, so the destructor can
// restore the value from before the test.
AppTest::AppTest() : tableCache_(GetTableCache()) {
  std::memcpy(levels_, g_levelgroup, sizeof levels_);
  std::strcpy(g_levelgroup, "9999999999");  // the demo user's levels: every entry shows
  SetTableCache(0);
  demo::WriteDemoInstallation(dir_.path());
}

AppTest::~AppTest() {
  // The body runs before the members are destroyed, so the temporary folder still exists while the
  // masks and tables that came from it are dropped. Without this, the next test could meet cached
  // entries of a folder that is gone.
  ClearQVTMaskCache();
  SetTableCache(tableCache_);
  ClearDBMap();
  TableFiles::ReloadVolumes();
  std::memcpy(g_levelgroup, levels_, sizeof levels_);
}

void AppTest::WriteMask(const std::string& name, const std::string& source,
                        const std::vector<std::pair<int, std::string>>& hooks) {
  QVTPrintDoc doc;
  doc.SetDesignerDocument(true);
  doc.SetShortName("bk");
  doc.SetTitle("Haken");
  doc.SetGroupTableKind(kGroupTableScreenMask);
  for (const auto& [id, function] : hooks) doc.Hooks().AddHook(DurvoHook(id, function));
  doc.Compilation().SetImage(CompileScript(source));
  doc.Compilation().SetCompiled(true);
  doc.FixUpLoaded();
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    doc.serialize(store, persistent::storing);
  }
  std::ofstream out(FormFolder() + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  ASSERT_TRUE(out.good());
}

std::string AppTest::WriteProgram(const std::string& name, const std::string& source) {
  const std::vector<std::uint8_t> image = CompileScript(source);
  const std::string path = dir_.File(name + ".DX");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return path;
}

void AppTest::OpenWithoutWindow(QVTApp& app) {
  app.Create(9, false);
  app.SetMode(QVTBaseApp::kModeDocument);
  // A failed assertion leaves only this function, so the pages and menu jobs are not built, but
  // the calling test goes on.
  ASSERT_TRUE(app.OpenApp(app.ScreenMask().Job()->appName, false));
  app.Pages().Build();
  app.MenuJobs().Load(app.ScreenMask().Job()->appName);
}

}  // namespace apptest
