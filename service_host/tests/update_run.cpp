// The update tests' processes, media and checks.
#include "service_host/tests/update_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/update_fixture.h"
#include "platform/processes/process.h"

namespace servicetest {
namespace {

namespace fs = std::filesystem;
using servtest::Installation;

// Prints its mark and leaves it in a file: with the Service window its output goes to the
// window, not to a terminal.
constexpr const char* kAfterUpdateSource =
    "INT MacMain() {\n  INT H;\n  OPEN# H, \"MARKE.TXT\", \"w\";\n  PRINT# H, \"gelaufen\";\n"
    "  CLOSE# H;\n  PRINT \"AFTERUPD gelaufen\", CHR(10);\n  RETURN 0;\n}\n";

}  // namespace

// Swaps the file name of the running test's own path, so a test at /b/t/run asks for /b/t/dvc;
// whether that file exists is not checked here.
std::string BuiltProgram(const char* name) {
  return (fs::path(testsupport::SelfPath()).parent_path() / name).string();
}

// A program that fails to start gives exit code -1 and empty output, so a caller expecting 0
// fails.
ProcessRun RunInFolder(const std::string& folder, const std::vector<std::string>& argv, Display display) {
  platform::ProcessOptions options;
  options.working_folder = folder;
  options.pipe_output = true;
  // Error texts land in the same string, where tests search for them.
  options.error_to_output = true;
  // The two emptied variables keep children off the desktop of whoever runs the tests.
  options.environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""},
                         {"QT_QPA_PLATFORM", display == Display::kOffscreen ? "offscreen" : ""}};
  auto child = platform::ChildProcess::Start(argv, options);
  ProcessRun run;
  if (!child) return run;
  std::string line;
  while (child->ReadOutputLine(&line)) run.output += line + "\n";
  // Waiting comes after draining the pipe, since a child blocked on a full pipe would never end.
  // The exit code is that of the started program alone, not of its successors.
  EXPECT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  run.exit_code = child->ExitCode();
  return run;
}

std::vector<ziptest::ZipMember> UpdateFiles(const Installation& install, const testsupport::TempDir& media) {
  const std::string original = install.ReadText("Formular/KD.DB");
  // The new definition is written over the installation's KD.DB, so the original is read first and
  // put back once the changed bytes are taken.
  servtest::WriteNewCustomerDefinition(servtest::NewCustomerLayout::kExtraField);
  const std::string changed = install.ReadText("Formular/KD.DB");
  install.WriteText("Formular/KD.DB", original);
  servtest::WriteFileIn(media.path(), "AFTERUPD.DV", kAfterUpdateSource);
  const ProcessRun compiled = RunInFolder(media.path(), {BuiltProgram("dvc"), "/NS", "AFTERUPD.DV"});
  EXPECT_EQ(compiled.exit_code, 0) << compiled.output;
  // List entries carry the target folder, while the members have bare names: BIN\QVT.EXE is
  // delivered as QVT.EXE.
  return {{"FList001.txt", "BIN\\QVT.EXE\r\nFormular\\KD.DB\r\nAFTERUPD.DX\r\n"},
          {"QVT.EXE", "neue Fassung"},
          {"KD.DB", changed},
          {"AFTERUPD.DX", servtest::ReadFileIn(media.path(), "AFTERUPD.DX")}};
}

void ExpectUpdated(const Installation& install, const ProcessRun& run) {
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // Comparing eight characters, the length of "gelaufen", ignores a line end after it.
  EXPECT_EQ(install.ReadText(kAfterUpdateMarker).substr(0, 8), "gelaufen") << run.output;
  EXPECT_EQ(install.ReadText("BIN/qvt"), "neue Fassung") << "BIN\\QVT.X is BIN\\QVT.EXE again";
  EXPECT_FALSE(install.Exists("BIN/QVT.X"));
  // A locked installation lacks QVTCONF, so its presence shows the unlocking.
  EXPECT_TRUE(install.Exists("QVTCONF")) << run.output;
  const std::string log = install.ReadText("UPDATE.PRO");
  EXPECT_NE(log.find("Check KD,hold\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Check AP,not changed\n"), std::string::npos) << log;
  ClearDBMap();
  QVTFile customers;
  customers.Open("KD");
  EXPECT_NE(customers.FieldLink("ORT"), nullptr);
  customers.Close();
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
}

}  // namespace servicetest
