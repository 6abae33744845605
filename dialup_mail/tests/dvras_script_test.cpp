// DURVO programs compiled by dvc and run by dvr call the connection and mail exports of
// "DVRAS.DLL". The phone book and the mail settings live in a scratch profile folder;
// the commands they name are small shell scripts that record their arguments and
// standard input beside themselves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/process.h"
#include "testsupport/child_process.h"

namespace {

const char kRasDeclarations[] =
    "CLOAD \"DVRAS.DLL\";\n"
    "FUNCTION CCALL INT DVRASDial(STRING & E, STRING & U, STRING & P, STRING & D);\n"
    "FUNCTION CCALL INT DVRASGetStatus(INT H, STRING & T, STRING & N);\n"
    "FUNCTION CCALL INT DVRASHangUp(INT H);\n"
    "FUNCTION CCALL INT DVRASGetError(STRING & T);\n"
    "FUNCTION CCALL INT DVRASGetPhoneBook();\n"
    "FUNCTION CCALL INT DVRASGetEntry(INT I, STRING & T);\n"
    "FUNCTION CCALL INT DVRASReleasePhoneBook();\n";

// Records its arguments (one a line) and its input, then marks the connection as up.
const char kConnectScript[] =
    "#!/bin/sh\n"
    "d=$(dirname \"$0\")\n"
    "printf '%s\\n' \"$@\" > \"$d/connect.args\"\n"
    "cat > \"$d/connect.in\"\n"
    "touch \"$d/up\"\n";
// Counts its calls; connected while the mark exists.
const char kStatusScript[] =
    "#!/bin/sh\n"
    "d=$(dirname \"$0\")\n"
    "echo x >> \"$d/status.calls\"\n"
    "test -f \"$d/up\"\n";
// Takes the connection down only a moment after it has ended, as a slow link does.
const char kSlowHangUpScript[] =
    "#!/bin/sh\n"
    "d=$(dirname \"$0\")\n"
    "(sleep 0.3; rm -f \"$d/up\") >/dev/null 2>&1 &\n";
const char kFailScript[] = "#!/bin/sh\nexit 3\n";
const char kEndlessScript[] = "#!/bin/sh\nexec sleep 60\n";

class DvrasScript : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }

  void WriteFile(const std::string& name, const std::string& text, bool executable = false) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    if (executable) chmod(Path(name).c_str(), 0755);
  }

  void WriteFakeCommands() const {
    WriteFile("connect.sh", kConnectScript, true);
    WriteFile("status.sh", kStatusScript, true);
    WriteFile("hangup.sh", kSlowHangUpScript, true);
    WriteFile("fail.sh", kFailScript, true);
    WriteFile("endless.sh", kEndlessScript, true);
  }

  // A phone book entry whose commands are the fake scripts named.
  std::string Entry(const std::string& name, const std::string& connect,
                    const std::string& extra = "") const {
    return "[" + name + "]\nVerbinden=\"" + Path(connect) + "\" --entry " + name +
           "\nTrennen=\"" + Path("hangup.sh") + "\"\nStatus=\"" + Path("status.sh") +
           "\"\nGeraetetyp=vpn\nGeraetename=tun7\n" + extra;
  }

  void WritePhoneBook(const std::string& text) const {
    mkdir(Path("config").c_str(), 0755);
    mkdir(Path("config/qvt").c_str(), 0755);
    WriteFile("config/qvt/Telefonbuch.ini", text);
  }

  // Compiles `source` with dvc and runs it with dvr; dvr's standard output.
  std::string RunProgram(const std::string& source) const {
    WriteFile("t.dv", source);
    std::optional<int> compiled = Start("dvc", {"/NS", "t.dv"}, nullptr);
    EXPECT_EQ(compiled, 0);
    std::string out;
    std::optional<int> ran = Start("dvr", {"t"}, &out);
    EXPECT_EQ(ran, 0) << out;
    return out;
  }

  std::string Read(const std::string& name) const { return testsupport::ReadWholeFile(Path(name)); }

 private:
  std::optional<int> Start(const std::string& program, const std::vector<std::string>& words,
                           std::string* out) const {
    std::vector<std::string> argv{platform::ProgramFolder() + "/" + program};
    argv.insert(argv.end(), words.begin(), words.end());
    platform::ProcessOptions options;
    options.working_folder = dir_.path();
    options.environment = {{"XDG_CONFIG_HOME", Path("config")}};
    options.pipe_output = true;
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(argv, options);
    if (!child) return std::nullopt;
    std::string line;
    while (child->ReadOutputLine(&line)) {
      if (out != nullptr) *out += line + "\n";
    }
    if (child->Wait() != platform::WaitResult::kSignalled) return std::nullopt;
    return child->ExitCode();
  }

  testsupport::TempDir dir_;
};

TEST_F(DvrasScript, DialStatusAndHangUpOfAPhoneBookEntry) {
  WriteFakeCommands();
  WritePhoneBook(Entry("Buero", "connect.sh"));
  std::string out = RunProgram(std::string(kRasDeclarations) +
                               "INT MacMain() {\n"
                               "  STRING E; STRING U; STRING P; STRING D; STRING T; STRING N;\n"
                               "  INT H;\n"
                               "  E = \"Buero\"; U = \"anna\"; P = \"geheim\"; D = \"FIRMA\";\n"
                               "  H = DVRASDial(E, U, P, D);\n"
                               "  PRINT H > 0, \" \", DVRASGetStatus(H, T, N), \" \", T, \" \", N, CHR(10);\n"
                               "  PRINT DVRASHangUp(H), \" \", DVRASGetStatus(H, T, N), CHR(10);\n"
                               "  RETURN 0;\n"
                               "}\n");
  EXPECT_EQ(out, "1 0 vpn tun7\n6 6\n");
  // Credentials on the input only: the process table shows arguments to everyone.
  EXPECT_EQ(Read("connect.args"), "--entry\nBuero\n");
  EXPECT_EQ(Read("connect.in"), "anna\ngeheim\nFIRMA\n");
  // The hang-up waited for the link to go, asking with pauses rather than in a loop.
  const std::string calls = Read("status.calls");
  const auto asked = std::count(calls.begin(), calls.end(), '\n');
  EXPECT_GE(asked, 3);
  EXPECT_LE(asked, 12);
}

}  // namespace
