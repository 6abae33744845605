// DURVO programs compiled by dvc and run by dvr call the connection and mail exports of
// "DVRAS.DLL". The phone book and the mail settings live in a scratch profile folder;
// the commands they name are small shell scripts that record their arguments and
// standard input beside themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialup_mail/tests/script_run.h"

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
// Takes the phone book away, as an administrator might while a script runs.
const char kRemoveBookScript[] = "#!/bin/sh\nrm \"$(dirname \"$0\")/config/qvt/Telefonbuch.ini\"\n";
const char kFailScript[] = "#!/bin/sh\nexit 3\n";
const char kEndlessScript[] = "#!/bin/sh\nexec sleep 60\n";

class DvrasScript : public dialup_mail_test::ScriptFolder {
 protected:
  void WriteFakeCommands() const {
    WriteFile("connect.sh", kConnectScript, true);
    WriteFile("status.sh", kStatusScript, true);
    WriteFile("hangup.sh", kSlowHangUpScript, true);
    WriteFile("fail.sh", kFailScript, true);
    WriteFile("endless.sh", kEndlessScript, true);
    WriteFile("remove_book.sh", kRemoveBookScript, true);
  }

  // A phone book entry whose commands are the fake scripts named.
  std::string Entry(const std::string& name, const std::string& connect,
                    const std::string& extra = "") const {
    return "[" + name + "]\nVerbinden=\"" + Path(connect) + "\" --entry " + name +
           "\nTrennen=\"" + Path("hangup.sh") + "\"\nStatus=\"" + Path("status.sh") +
           "\"\nGeraetetyp=vpn\nGeraetename=tun7\n" + extra;
  }

  void WritePhoneBook(const std::string& text) const { WriteProfile("Telefonbuch.ini", text); }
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
  EXPECT_GE(asked, 2);
  EXPECT_LE(asked, 12);
}

struct RasFaultCase {
  const char* name;
  const char* body;      // statements of MacMain after the declarations
  const char* expected;  // dvr's output
  const char* connect_input;  // what the connect command read, when it ran
};

void PrintTo(const RasFaultCase& c, std::ostream* os) { *os << c.name; }

// Variables every case may use; E, U, P, D are the dial texts.
const char kRasLocals[] = "  STRING E; STRING U; STRING P; STRING D; STRING T; STRING N; INT H;\n";

const RasFaultCase kRasFaultCases[] = {
    {"FailingCommand",
     "  E = \"Kaputt\"; PRINT DVRASDial(E, U, P, D), CHR(10); DVRASGetError(T); PRINT T, CHR(10);\n",
     "0\nDer Befehl f\u00fcr die Verbindung ist fehlgeschlagen.\n", nullptr},
    {"MissingEntry",
     "  E = \"Nirgends\"; PRINT DVRASDial(E, U, P, D), CHR(10); DVRASGetError(T); PRINT T, CHR(10);\n",
     "0\nDie Verbindung ist nicht im Telefonbuch eingetragen.\n", nullptr},
    {"CommandKilledAtItsTimeLimit",
     "  E = \"Haengt\"; PRINT DVRASDial(E, U, P, D), CHR(10); DVRASGetError(T); PRINT T, CHR(10);\n",
     "0\nDer Befehl f\u00fcr die Verbindung wurde nach dem Zeitlimit abgebrochen.\n", nullptr},
    {"PhoneBookListKeptWhenTheBookIsGone",
     "  T = \"vorher\";\n"
     "  PRINT DVRASGetPhoneBook(), \" \", DVRASGetEntry(4, T), \" \", T, CHR(10);\n"
     "  E = \"Weg\"; H = DVRASDial(E, U, P, D);\n"
     "  PRINT DVRASGetPhoneBook(), \" \", DVRASGetEntry(1, T) != 0, \" \", T, CHR(10);\n"
     "  DVRASGetError(N); PRINT N, CHR(10);\n"
     "  DVRASReleasePhoneBook(); PRINT DVRASGetEntry(0, T), CHR(10);\n",
     "4 4 vorher\n4 1 Haengt\nDas Telefonbuch kann nicht gelesen werden.\n0\n", nullptr},
    {"LongTextsCutToTheDialLimits",
     "  E = \"Buero\"; D = \"DOMAENE-MIT-ZWANZIG\"; U = \"u\";\n"
     "  WHILE (LEN(U) < 300) U = U + \"u\";\n"
     "  PRINT DVRASDial(E, U, P, D) > 0, CHR(10);\n",
     "1\n", "<256u>\n\nDOMAENE-MIT-ZWA\n"},
};

class DvrasFault : public DvrasScript, public ::testing::WithParamInterface<RasFaultCase> {};

TEST_P(DvrasFault, ScriptSeesTheFailure) {
  const RasFaultCase& c = GetParam();
  WriteFakeCommands();
  WritePhoneBook(Entry("Kaputt", "fail.sh") + Entry("Haengt", "endless.sh", "Zeitlimit=1\n") +
                 Entry("Weg", "remove_book.sh") + Entry("Buero", "connect.sh"));
  std::string out = RunProgram(std::string(kRasDeclarations) + "INT MacMain() {\n" + kRasLocals +
                               c.body + "  RETURN 0;\n}\n");
  EXPECT_EQ(out, c.expected);
  if (c.connect_input != nullptr) {
    std::string input = c.connect_input;
    if (size_t at = input.find("<256u>"); at != std::string::npos) input.replace(at, 6, std::string(256, 'u'));
    EXPECT_EQ(Read("connect.in"), input);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DvrasFault, ::testing::ValuesIn(kRasFaultCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
