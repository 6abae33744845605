// The built zorb run as the runtime program starts it, without a display: a scratch
// configuration and booking file in a scratch temporary folder, the DATAX output compared
// byte for byte with lines built here from the layouts, and the texts and exit codes of
// bad input. A follow-up command (SPAWN) is a stand-in script that notes its arguments;
// the test reads zorb's output to its end, which comes only once the stand-in ended too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "accounting_converter/tests/zorb_process_fixture.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"
#include "testsupport/hostile_names.h"

namespace {

namespace fs = std::filesystem;
using zorbtest::Group;
using zorbtest::Left;
using zorbtest::Right;
using zorbtest::ZorbProcess;
using zorbtest::ZorbRun;

// One booking of kind 1 (or `kind`), with the fields the DATAX layouts read.
std::string Booking(int kind, const std::string& amount, const std::string& extra = "") {
  return Group(10, std::to_string(kind)) + Group(15, "0") + Group(105, "15.03.1999") + Group(107, "15.03.1999") +
         Group(100, "RE4711") + Group(115, amount) + Group(120, "4000") + Group(110, "8400") +
         Group(205, "M\xFCller GmbH") + Group(220, "Berlin") + Group(150, "Miete") + Group(190, "1") + extra + "000";
}

bool EndsWith(const std::string& text, const std::string& end) { return text.ends_with(end); }

std::string BaseLine(const std::string& amount) {
  return Left("M\xFCller GmbH", 25) + Left("", 25) + Left("", 25) + Left("Berlin", 25) + "19990315" + "03" +
         Left("RE4711", 10) + Right("0.00", 5) + Right(amount, 13) + "4000" + Right("8400", 5) + Left("", 7) +
         Left("", 7) + Left("Miete", 15) + Right("1", 2) + "\r\n";
}

TEST_F(ZorbProcess, DataxBaseLayout) {
  const ZorbRun run = RunWith("TYP = DATAX\r\nNAME1 = RE_MMJJ.TXT\r\n",
                              {Booking(1, "123.45"), Booking(1, "0"), Booking(1, "-7.5")});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string written = ReadWork("RE_0399.TXT");
  EXPECT_EQ(written, BaseLine("123.45") + BaseLine("-7.50")) << "a zero amount drops its line";
  EXPECT_EQ(BaseLine("1").size(), 180u);
  EXPECT_EQ(written.substr(100, 8), "19990315");
  EXPECT_FALSE(BookingFileStays());
}

TEST_F(ZorbProcess, DataxKind3NegatesAndOemConverts) {
  const ZorbRun run = RunWith("TYP = DATAX\r\nNAME3 = RE.TXT\r\nOEMCHARSET = 1\r\nAPPEND = 0\r\n", {Booking(3, "10")});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  std::string expected = BaseLine("-10.00");
  expected[1] = '\x81';  // u umlaut in code page 850
  EXPECT_EQ(ReadWork("RE.TXT"), expected);
  const ZorbRun again = RunWith("TYP = DATAX\r\nNAME3 = RE.TXT\r\n", {Booking(3, "-1")});
  EXPECT_EQ(ReadWork("RE.TXT"), expected + BaseLine("1.00")) << "DATAX appends";
}

TEST_F(ZorbProcess, DataxReleaseLayouts) {
  const std::string tax = Group(140, "160703") + Group(139, "");
  const std::string head30 = Left("", 30) + Left("M\xFCller GmbH", 30) + Left("", 30) + Left("", 30) +
                             Left("Berlin", 30) + "19990315" + "03";
  const std::string middle = Left("RE4711", 10) + Right("0.00", 5) + Right("123.45", 13);
  const std::string tail = Left("", 7) + Left("", 7) + Left("Miete", 15) + Right("1", 2);
  struct ReleaseCase {
    int release;
    std::string extra;
    std::string expected;
  };
  const ReleaseCase cases[] = {
      {2, tax, head30 + middle + "4000" + Right("8400", 5) + tail + Right("3", 2) + "\r\n"},
      {3, tax, head30 + middle + Right("4000", 7) + Right("8400", 7) + tail + Right("3", 2) + "\r\n"},
      {4, Group(139, "p16s7n2"),
       head30 + middle + Right("4000", 7) + Right("8400", 7) + tail + Right("2", 2) + Right("7", 2) + "16.00" +
           "\r\n"},
      {4, Group(139, "") + Group(140, "160703"),
       head30 + middle + Right("4000", 7) + Right("8400", 7) + tail + Right("3", 2) + Right("16", 2) + " 0.70" +
           "\r\n"},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.release);
    fs::remove(work_.File("RE.TXT"));
    const ZorbRun run = RunWith("TYP = DATAX\r\nNAME1 = RE.TXT\r\nRELEASE = " + std::to_string(c.release) + "\r\n",
                                {Booking(1, "123.45", c.extra)});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(ReadWork("RE.TXT"), c.expected);
  }
}

TEST_F(ZorbProcess, DataxRelease5FillsDocumentNumbersFromEachOther) {
  const std::string extra = Group(100, "") + Group(153, "B99") + Group(125, "2") + Group(139, "n1") +
                            Group(149, "5") + Group(155, "7");
  const ZorbRun run = RunWith("TYP = DATAX\r\nNAME3 = RE.TXT\r\nRELEASE = 5\r\nMANDANT = 12\r\nANWENDER = 3\r\n",
                              {Booking(3, "-20", extra)});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string expected = Right("12", 3) + Right("3", 4) + Left("", 30) + Left("M\xFCller GmbH", 30) +
                               Left("", 30) + Left("", 30) + Left("Berlin", 30) + Right("7", 3) + "19990315" + "03" +
                               Left("B99", 10) + Left("B99", 10) + Right("12", 2) + Right("-20.00", 13) + " " +
                               Right("5.00", 11) + Right("4000", 7) + Right("8400", 7) + Right("0", 7) +
                               Right("0", 7) + Left("Miete", 15) + "1" + Right("1", 2) + Left("", 20) + " " +
                               Left("", 20) + " " + Right("0", 7) + Right("0", 7) + "\r\n";
  EXPECT_EQ(ReadWork("RE.TXT"), expected) << "no negation with RELEASE 5; 125 plus 10 for kind 3";
}

TEST_F(ZorbProcess, KindsWithoutOutputAndEmptyFiles) {
  EXPECT_EQ(RunWith("TYP = DATAX\r\nNAME2 = AD.TXT\r\n", {Booking(2, "1")}).exit_code, 0);
  EXPECT_FALSE(fs::exists(work_.File("AD.TXT"))) << "kind 2 opens nothing";
  EXPECT_EQ(RunWith("TYP = DATAX\r\nNAME0 = NULL.TXT\r\n", {}, {"/ND"}).exit_code, 0);
  EXPECT_FALSE(fs::exists(work_.File("NULL.TXT")));
  EXPECT_TRUE(BookingFileStays()) << "/ND keeps the booking file";
  EXPECT_EQ(RunWith("TYP = DATAX\r\n", {}).exit_code, 0);
  EXPECT_FALSE(BookingFileStays());
}

// Every error ends the run with exit code 1 and its text on the standard error, without
// a display and on the offscreen platform alike: nobody is there to answer a box, so
// none is waited for. (Qt may say its own things first on the offscreen platform.)
TEST_F(ZorbProcess, ErrorsEndWithExitCode1AndNeverWait) {
  struct ErrorCase {
    const char* name;
    std::string config;
    std::vector<std::string> lines;
    std::string text;
    std::string hs_output = {};  // an HS output file there before the run
  };
  const ErrorCase cases[] = {
      {"no TYP", "PATH = x\r\n", {Booking(1, "1")}, "Zuweisung Open fehlt"},
      {"type without writer", "TYP = KHK\r\n", {Booking(1, "1")}, "Zuweisung Open fehlt"},
      {"unknown type", "TYP = HS \r\n", {Booking(1, "1")}, "TYP = HS  : Ausgabe - Typ unbekannt"},
      {"syntax", "TYP DATAX\r\n", {Booking(1, "1")}, "Fehler in CONFIG - Syntax"},
      {"value past the line's end", "TYP = DATAX\r\nNAME1 = A.TXT\r\n", {Booking(1, "1"), "105099000abc"},
       "Fehler in Zeile 2 der Eingabedatei: Feld 105 reicht \xC3\xBC" "ber das Zeilenende"},
      {"line of BUFLEN", "TYP = DATAX\r\nBUFLEN = 100\r\n", {Booking(1, "1")},
       "Puffer\xC3\xBC" "berlauf beim Einlesen der Daten"},
      {"sort field missing", "TYP = DATAX\r\nPRESORT = 777\r\n", {Booking(1, "1")}, "Sortierfeld fehlt"},
      {"HS file without its end line", "TYP = HS\r\nNAME1 = HS.TXT\r\n", {Booking(1, "1")},
       "Keine Endekennung in HS-FIBU Ausgabedatei", "A alt\r\n"},
  };
  for (const char* platform : {"", "offscreen"}) {
    for (const ErrorCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + platform);
      std::error_code ignored;
      fs::remove(work_.File("HS.TXT"), ignored);
      if (!c.hs_output.empty()) WriteWork("HS.TXT", c.hs_output);
      WriteWork("FIBCONF", c.config);
      std::string bookings;
      for (const std::string& line : c.lines) bookings += line + "\r\n";
      WriteTemp("BUCH.$TM", bookings);
      const ZorbRun run = Run({"/CONFIG:FIBCONF", "/TEMP:buch"}, platform);
      EXPECT_FALSE(run.waited);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_PRED2(EndsWith, run.output, "zorb: " + c.text + "\n");
      EXPECT_TRUE(BookingFileStays()) << "a failed run deletes nothing";
    }
    const ZorbRun missing = Run({"/CONFIG:C:\\FEHLT\\FIBCONF", "/TEMP:buch"}, platform);
    EXPECT_FALSE(missing.waited);
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_PRED2(EndsWith, missing.output, "zorb: Fehler beim \xC3\xB6" "ffnen CONFIG - Datei:\nC:\\FEHLT\\FIBCONF\n");
    WriteWork("FIBCONF", "TYP = DATAX\r\n");
    const ZorbRun no_bookings = Run({"/CONFIG:FIBCONF", "/TEMP:fehlt"}, platform);
    EXPECT_FALSE(no_bookings.waited);
    EXPECT_EQ(no_bookings.exit_code, 1);
    EXPECT_PRED2(EndsWith, no_bookings.output, "zorb: Fehler beim \xC3\xB6" "ffnen der Eingabedatei\n");
    WriteWork("FIBCONF", "TYP = DATAX\r\nNAME1 = RE.TXT\r\nSPAWN1 = ./fehlt.sh\r\n");
    WriteTemp("BUCH.$TM", Booking(1, "1") + "\r\n");
    const ZorbRun no_follow_up = Run({"/CONFIG:FIBCONF", "/TEMP:buch"}, platform);
    EXPECT_FALSE(no_follow_up.waited);
    EXPECT_EQ(no_follow_up.exit_code, 1);
    EXPECT_PRED2(EndsWith, no_follow_up.output, "zorb: Kann ./FEHLT.SH nicht ausf\xC3\xBChren\n");
  }
}

// A booking file named with its folder in full is read from there, the folder's letters
// as given and only the name in capitals.
TEST_F(ZorbProcess, ReadsABookingFileFromAFolderGivenInFull) {
  testsupport::TempDir elsewhere;
  const fs::path folder = fs::path(elsewhere.path()) / "Fibu";
  fs::create_directories(folder);
  Write((folder / "BUCH.$TM").string(), Booking(1, "7.00") + "\r\n");
  WriteWork("FIBCONF", "TYP = DATAX\r\nNAME1 = RE.TXT\r\n");
  const ZorbRun run = Run({"/CONFIG:FIBCONF", "/TEMP:" + (folder / "buch").string()});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadWork("RE.TXT"), BaseLine("7.00"));
  EXPECT_FALSE(fs::exists(folder / "BUCH.$TM"));
}

TEST_F(ZorbProcess, PresortRewritesTheBookingFile) {
  const ZorbRun run = RunWith("TYP = DATAX\r\nNAME1 = RE.TXT\r\nPRESORT = 115\r\n",
                              {Booking(1, "30"), Booking(1, "10"), Group(998, "X") + "000", Booking(1, "5"),
                               Booking(1, "2")},
                              {"/ND"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // The block-end line carries no amount of its own: the field table keeps the last one.
  EXPECT_EQ(ReadWork("RE.TXT"),
            BaseLine("10.00") + BaseLine("30.00") + BaseLine("30.00") + BaseLine("2.00") + BaseLine("5.00"));
  EXPECT_FALSE(fs::exists(temp_.File("BUCH.$TO"))) << "the work file replaced the booking file";
  std::ifstream sorted(temp_.File("BUCH.$TM"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sorted), {}),
            Booking(1, "10") + "\r\n" + Booking(1, "30") + "\r\n" + Group(998, "X") + "000\r\n" + Booking(1, "2") +
                "\r\n" + Booking(1, "5") + "\r\n")
      << "the sorted bookings stay under /ND";
}

TEST_F(ZorbProcess, FollowUpCommandStartsWithoutAShell) {
  Write(work_.File("FOLGE.SH"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > folge.args\n");
  fs::permissions(work_.File("FOLGE.SH"), fs::perms::owner_all);
  const ZorbRun run =
      RunWith("TYP = DATAX\r\nNAME1 = RE.TXT\r\nSPAWN1 = ./folge.sh \"a b\" $(x);y\r\n", {Booking(1, "1")});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadWork("folge.args"), "A B\n$(X);Y\n");
}

TEST_F(ZorbProcess, RunsWithItsDialogOffscreen) {
  WriteWork("FIBCONF", "TYP = DATAX\r\nNAME1 = RE.TXT\r\n");
  WriteTemp("BUCH.$TM", Booking(1, "123.45") + "\r\n");
  const ZorbRun run = Run({"/CONFIG:FIBCONF", "/TEMP:buch"}, "offscreen");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadWork("RE.TXT"), BaseLine("123.45"));
  EXPECT_FALSE(BookingFileStays());
}

// Inside an installation the converter starts the engine on it (the application list
// table is opened, which creates its file), and the booking file is taken from the
// engine's temporary folder; a broken installation stops the run.
TEST_F(ZorbProcess, StartsTheEngineInsideAnInstallation) {
  const fs::path built = fs::path(testsupport::SelfPath()).parent_path();
  platform::ProcessOptions options;
  options.environment = {{"LD_LIBRARY_PATH", built.string()}};
  auto writer = platform::ChildProcess::Start({(built / "demo_installation").string(), work_.path()}, options);
  ASSERT_TRUE(writer);
  (void)writer->Wait();
  ASSERT_EQ(writer->ExitCode(), 0);
  fs::remove(work_.File("Mandant0/QVT1AA00.REL"));
  const ZorbRun run = RunWith("TYP = DATAX\r\nNAME1 = RE.TXT\r\n", {Booking(1, "123.45")});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadWork("RE.TXT"), BaseLine("123.45"));
  EXPECT_TRUE(fs::exists(work_.File("Mandant0/QVT1AA00.REL"))) << "the application list was opened";
  EXPECT_FALSE(BookingFileStays());

  fs::remove_all(work_.File("Formular"));
  const ZorbRun broken = RunWith("TYP = DATAX\r\nNAME1 = RE.TXT\r\n", {Booking(1, "1")});
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_NE(broken.output.find("Programmstart nicht m\xC3\xB6glich"), std::string::npos) << broken.output;
  EXPECT_TRUE(BookingFileStays());
}

// A configuration or booking file that is a fifo, a device, a folder or a link to a fifo
// ends the run with a message: nothing waits for a writer or reads without end (the hang
// guard would have had to end the run).
TEST_F(ZorbProcess, HostileConfigurationAndBookingFilesEndTheRunWithAMessage) {
  const std::string files[] = {work_.File("FIBCONF"), temp_.File("BUCH.$TM")};
  for (const std::string& file : files) {
    for (const testsupport::HostileName& name : testsupport::HostileNames()) {
      SCOPED_TRACE(file + ": " + name.what);
      WriteWork("FIBCONF", "TYP = DATAX\r\nNAME1 = RE.TXT\r\n");
      WriteTemp("BUCH.$TM", Booking(1, "10") + "\r\n");
      testsupport::RemoveHostileName(file);
      name.plant(file);
      const ZorbRun run = Run({"/CONFIG:FIBCONF", "/TEMP:buch"});
      EXPECT_FALSE(run.waited);
      EXPECT_NE(run.exit_code, 0);
      EXPECT_FALSE(run.output.empty()) << "a message";
      testsupport::RemoveHostileName(file);
    }
  }
}

TEST_F(ZorbProcess, HelpConvertsNothing) {
  const ZorbRun run = Run({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("Aufruf: zorb"), std::string::npos);
}

}  // namespace
