// The built copier run as the host starts it, in a scratch installation: the staged
// files moved into place, refusals reported and the others still moved, and the Service
// program of its own folder started in every case (a stand-in here that notes its
// arguments). The test reads the copier's output to its end, which comes only once the
// stand-in it started has ended too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

namespace fs = std::filesystem;

struct CopierRun {
  int exit_code = -1;
  std::string output;
  std::string service_arguments;  // one line each; empty when the stand-in did not run
};

class CopierProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copier and a Service stand-in in a program folder of their own.
    fs::create_directory(programs_.File("bin"));
    const fs::path built = fs::path(testsupport::SelfPath()).parent_path();
    fs::copy_file(built / "qvtcp", programs_.File("bin/qvtcp"));
    std::ofstream(programs_.File("bin/service")) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > service.args\n";
    fs::permissions(programs_.File("bin/service"), fs::perms::owner_all);
    fs::create_directories(install_.File("UpdData"));
    fs::create_directories(install_.File("BIN"));
  }

  // Without a display unless `display` names one (and Qt's platform with it).
  CopierRun Run(const std::vector<std::string>& args, const std::string& display = "",
                const std::string& qtPlatform = "") {
    std::vector<std::string> argv{programs_.File("bin/qvtcp")};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::ProcessOptions options;
    options.working_folder = install_.path();
    options.pipe_output = true;
    options.error_to_output = true;
    const fs::path built = fs::path(testsupport::SelfPath()).parent_path();
    options.environment = {{"LD_LIBRARY_PATH", built.string()}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", ""},
                           {"QT_QPA_PLATFORM", qtPlatform}};
    auto child = platform::ChildProcess::Start(argv, options);
    CopierRun run;
    if (!child) return run;
    std::string line;
    while (child->ReadOutputLine(&line)) run.output += line + "\n";
    EXPECT_EQ(child->Wait(), platform::WaitResult::kSignalled);
    run.exit_code = child->ExitCode();
    run.service_arguments = Read("service.args");
    return run;
  }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(install_.File(name), std::ios::binary | std::ios::trunc) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(install_.File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return fs::exists(install_.File(name)); }

  testsupport::TempDir programs_;
  testsupport::TempDir install_;
};

TEST_F(CopierProcess, MovesTheStagedFilesAndStartsTheSecondPhase) {
  Write("UpdData/QVT.EXE", "neu");
  Write("UpdData/LIESMICH.TXT", "lies");
  Write("UpdData/FEST.TXT", "neu");
  Write("UpdData/LETZTE.TXT", "letzte");
  Write("FEST.TXT", "alt");
  fs::permissions(install_.File("FEST.TXT"), fs::perms::owner_read);
  Write("Files2cp.txt",
        "UpdData\\FEST.TXT\r\n.\\FEST.TXT\r\n"
        "UpdData\\QVT.EXE\r\nBIN\\QVT.EXE\r\n"
        "UpdData\\FEHLT.TXT\r\n.\\FEHLT.TXT\r\n"
        "UpdData\\LIESMICH.TXT\r\n..\\LIESMICH.TXT\r\n"
        "UpdData\\LETZTE.TXT\r\n.\\LETZTE.TXT");
  const CopierRun run = Run({"/RL:spawned"});
  EXPECT_EQ(Read("BIN/QVT.X"), "neu");
  EXPECT_NE(run.output.find("Fehler beim kopieren der Datei ./FEST.TXT"), std::string::npos) << run.output;
  EXPECT_EQ(Read("FEST.TXT"), "alt") << "a read-only target stays";
  EXPECT_EQ(Read("UpdData/FEST.TXT"), "neu") << "and so does its source";
  EXPECT_NE(run.output.find("Fehler beim kopieren der Datei ../LIESMICH.TXT"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(fs::path(install_.path()).parent_path() / "LIESMICH.TXT"));
  EXPECT_NE(Read("UPDATE.PRO").find("abgelehnt : UpdData\\LIESMICH.TXT -> ..\\LIESMICH.TXT"), std::string::npos);
  EXPECT_EQ(Read("UpdData/LETZTE.TXT"), "letzte") << "a last line without CR LF is lost";
  EXPECT_FALSE(Exists("FEHLT.TXT"));
  EXPECT_EQ(run.service_arguments, "/RL:SPAWNED\n/U2\n");
  EXPECT_EQ(run.exit_code, 1) << "messages were given";
  EXPECT_TRUE(Exists("Files2cp.txt")) << "the list stays for the next update to rewrite";
}

TEST_F(CopierProcess, StartsTheServiceProgramWhateverHappened) {
  const CopierRun missing = Run({"/RL:", "/X"});
  EXPECT_NE(missing.output.find("Kopierzwischendatei nicht gefunden"), std::string::npos) << missing.output;
  EXPECT_EQ(missing.service_arguments, "/U2\n") << "\"/RL:\" alone sets no value";
  Write("Files2cp.txt", "");
  EXPECT_EQ(Run({"WORT", "/RL:SPAET"}).service_arguments, "/U2\n") << "options end at the first word";
}

// A display that cannot be opened leaves the copier without its window: it says so,
// moves nothing and still starts the second phase. With a window it copies as without.
TEST_F(CopierProcess, WithoutItsWindowNothingIsCopiedButTheServiceProgramStarts) {
  Write("UpdData/NEU.TXT", "neu");
  Write("Files2cp.txt", "UpdData\\NEU.TXT\r\nNEU.TXT\r\n");
  const CopierRun unopened = Run({"/RL:X"}, ":65000", "xcb");
  EXPECT_NE(unopened.output.find("Kopieren nicht möglich"), std::string::npos) << unopened.output;
  EXPECT_FALSE(Exists("NEU.TXT"));
  EXPECT_EQ(unopened.service_arguments, "/RL:X\n/U2\n");

  const CopierRun shown = Run({}, "", "offscreen");
  EXPECT_EQ(shown.output.find("Kopieren nicht möglich"), std::string::npos) << shown.output;
  EXPECT_EQ(Read("NEU.TXT"), "neu");
  EXPECT_EQ(shown.service_arguments, "/U2\n");
  EXPECT_EQ(shown.exit_code, 0);
}

// On the offscreen platform nobody can answer a box: the copier's messages go to the
// standard error only, and it ends (with exit code 1) instead of waiting for an answer.
TEST_F(CopierProcess, OffscreenMessagesGoToTheStandardErrorWithoutABox) {
  const CopierRun missing = Run({"/RL:X"}, "", "offscreen");
  EXPECT_NE(missing.output.find("qvtcp: Kopierzwischendatei nicht gefunden\n"), std::string::npos) << missing.output;
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.service_arguments, "/RL:X\n/U2\n");

  Write("UpdData/NEU.TXT", "neu");
  Write("Files2cp.txt", "UpdData\\NEU.TXT\r\n..\\NEU.TXT\r\n");
  const CopierRun refused = Run({}, "", "offscreen");
  EXPECT_NE(refused.output.find("qvtcp: Fehler beim kopieren der Datei ../NEU.TXT\n"), std::string::npos)
      << refused.output;
  EXPECT_EQ(refused.exit_code, 1);
}

TEST_F(CopierProcess, HelpStartsNothing) {
  const CopierRun run = Run({"--help"});
  EXPECT_NE(run.output.find("Aufruf: qvtcp"), std::string::npos) << run.output;
  EXPECT_EQ(run.service_arguments, "");
}

}  // namespace
