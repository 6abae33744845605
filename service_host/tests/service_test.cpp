// Runs of the built Service program in a scratch installation: each action with its exit
// code, what it prints, and what it leaves in the installation.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Qvtdb/tables/data_layer_startup.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/serv_fixture.h"
#include "platform/files/folder.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"
#include "testsupport/hostile_names.h"
#include "testsupport/said_run.h"
#include "testsupport/test_size.h"

namespace {

using servtest::Installation;

// A station of the installation: holds the application list open until its input ends.
QVT_TEST_CHILD(station_of_installation) {
  if (!platform::SetCurrentFolder(args.at(0)).ok()) return 2;
  InitQVTPathes();
  std::printf("open\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  ld_shutdown();
  return 0;
}

struct ServiceRun {
  int exit_code = -1;
  std::string output;
};

struct RunOptions {
  std::string input;  // written to the program's input
  bool display = true;  // false: the program sees no display, whatever the test program has
  bool standard_error = true;  // false: only the standard output is read
  bool input_ends = true;  // false: the input stays open while the program runs
};

// Runs the program in the installation's folder; its input is a pipe, never a terminal.
ServiceRun RunService(const Installation& install, const std::vector<std::string>& args,
                      const RunOptions& how = {}) {
  // This process must not count as a station that holds the application list open.
  CloseQVTAppFile();
  std::vector<std::string> argv{
      (std::filesystem::path(testsupport::SelfPath()).parent_path() / "service").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  platform::ProcessOptions options;
  options.working_folder = install.Folder();
  options.pipe_input = true;
  options.pipe_output = true;
  options.error_to_output = how.standard_error;
  if (!how.display) options.environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
  auto child = platform::ChildProcess::Start(argv, options);
  ServiceRun run;
  if (!child) return run;
  if (!how.input.empty()) {
    EXPECT_TRUE(child->WriteInput(how.input));
  }
  if (how.input_ends) child->CloseInput();
  std::string line;
  while (child->ReadOutputLine(&line)) run.output += line + "\n";
  EXPECT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  run.exit_code = child->ExitCode();
  return run;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Service, HelpAndWrongCallsAnswerWithTheirExitCodes) {
  Installation install;
  const ServiceRun help = RunService(install, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(Contains(help.output, "--reorg TABELLE"));
  EXPECT_EQ(RunService(install, {"--sortieren"}).exit_code, 2);
  // Without an action the window opens; without a display the program says how to call it.
  EXPECT_EQ(RunService(install, {}, {.display = false}).exit_code, 2);
  EXPECT_EQ(RunService(install, {"--reorg"}).exit_code, 2);
  EXPECT_EQ(RunService(install, {"--rivo-out", "KD", "A.RIV", "--weg"}).exit_code, 2);
}

TEST(Service, WritesARivoFileAndReadsItBack) {
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  const ServiceRun out = RunService(install, {"--rivo-out", "KD", "KD.RIV", "--remove"});
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_TRUE(Contains(out.output, "Rivo Ausgabe"));
  EXPECT_TRUE(Contains(out.output, "Postionssätze: 4"));
  EXPECT_FALSE(install.Exists("Mandant0/QVT1KD00.REL"));
  const ServiceRun in = RunService(install, {"--rivo-in", "KD", "KD.RIV", "--one-transaction"});
  EXPECT_EQ(in.exit_code, 0);
  EXPECT_TRUE(Contains(in.output, "Sätze Neuanlagen: 3"));
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
  const ServiceRun missing = RunService(install, {"--rivo-in", "KD", "FEHLT.RIV"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_TRUE(Contains(missing.output, "Kann Eingabedatei FEHLT.RIV nicht oeffnen"));
}

// Records of the import table IM (NR number 8, key; NAME text 20; TEXT1, TEXT2 text 10;
// AKTIV yes/no; BETRAG number 10 with 2 decimals) as their fields' bytes, zero bytes left
// out; a value is stored as it stands, as a text assignment or a script leaves it.
using RawRecord = std::vector<std::string>;

void StoreRawRecords(const std::vector<RawRecord>& records) {
  QVTFile table;
  table.Open("IM");
  for (const RawRecord& record : records) {
    table.clearbuf();
    table.Invalidate();
    DBField* fields = table.Buffer().GetDBFields();
    for (std::size_t i = 0; i < record.size(); ++i) fields[i + 1].Copy(record[i].c_str());
    table.Write();
  }
  table.Close();
}

// Every record of IM as the whole bytes of its fields, in physical order.
std::vector<std::string> RecordBytes() {
  QVTFile table;
  table.Open("IM");
  std::vector<std::string> records;
  std::int64_t position = 0;
  while (table.NextDataRecord(&position) == 0) {
    table.DRead(&position, 0);
    QVTDBInfo info;
    table.Buffer().DBInfo(info);
    std::string bytes;
    for (int i = 1; i <= info.field_count; ++i)
      bytes.append(info.fields[i].GetData(), static_cast<std::size_t>(info.fields[i].GetLa())) += '|';
    records.push_back(bytes);
  }
  table.Close();
  return records;
}

TEST(Service, ARivoRoundTripAndAReorganisationKeepEveryRecordsBytes) {
  Installation install;
  StoreRawRecords({
      {"100", "Meier", "  links", "", "1", "     12.50"},    // a number left-aligned
      {"     101", "  Huber", "", " x", "", "12.5"},          // right-aligned; empty yes/no
      {"00000102", "", "", "", "0", ""},                      // leading zeros; empty number
      {"-7", "M\xFCller", "*", "", "", "-3.25"},        // "*" is a value, not a marker
  });
  const std::vector<std::string> before = RecordBytes();
  ASSERT_EQ(before.size(), 4u);
  ASSERT_EQ(RunService(install, {"--rivo-out", "IM", "IM.RIV", "--remove"}).exit_code, 0);
  const ServiceRun in = RunService(install, {"--rivo-in", "IM", "IM.RIV"});
  ASSERT_EQ(in.exit_code, 0) << in.output;
  EXPECT_EQ(RecordBytes(), before);
  ASSERT_EQ(RunService(install, {"--reorg", "IM"}).exit_code, 0);
  EXPECT_EQ(RecordBytes(), before);
}

TEST(Service, ReorganisesFilesAndIndexes) {
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  const ServiceRun files = RunService(install, {"--reorg", "KD"});
  EXPECT_EQ(files.exit_code, 0);
  EXPECT_FALSE(install.Exists("REORG.TMP"));
  std::filesystem::remove(install.File("Mandant0/QVT1KD00.IDX"));
  EXPECT_EQ(RunService(install, {"--reindex", "KD"}).exit_code, 0);
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
  install.WriteText("REORG.TMP", "alt");
  const ServiceRun stopped = RunService(install, {"--reorg", "KD"});
  EXPECT_EQ(stopped.exit_code, 1);
  EXPECT_TRUE(Contains(stopped.output, "REORG.TMP"));
  EXPECT_TRUE(install.Exists("QVTCONF"));
}

TEST(Service, ImportsAForeignFileByItsDescription) {
  Installation install;
  install.WriteText("KUNDEN.IMP",
                    "QVTNAME=IM\nFILENAME=IN.TXT\nFILETYPE=1\nFIELDSEP=59\nMACROJOB=PRUEFE\n"
                    "FIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\nEND\n"
                    "MACROSOURCE\nINT PRUEFE() { IF (DTOI(NR) == 3) RETURN 0; RETURN 1; }\nENDMACROSOURCE\n");
  install.WriteText("IN.TXT", "1;Anna\n2;Bert\n");
  install.WriteText("NEU.TXT", "2;Berta\n3;Carl\n");
  const ServiceRun first = RunService(install, {"--import", "KUNDEN.IMP"});
  EXPECT_EQ(first.exit_code, 0) << first.output;
  EXPECT_TRUE(Contains(first.output, "Dateiimport"));
  EXPECT_TRUE(Contains(first.output, "Sätze Neuanlagen: 2"));
  const ServiceRun second = RunService(install, {"--import", "KUNDEN.IMP", "NEU.TXT"});
  EXPECT_EQ(second.exit_code, 0) << second.output;
  EXPECT_TRUE(Contains(second.output, "Sätze Änderungen: 1"));
  const ServiceRun missing = RunService(install, {"--import", "FEHLT.IMP"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_TRUE(Contains(missing.output, "Importbeschreibung nicht gefunden : FEHLT.IMP"));
  install.WriteText("IN.TXT", "4;\"Dora\n");
  const ServiceRun broken = RunService(install, {"--import", "KUNDEN.IMP"});
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_TRUE(Contains(broken.output, "Zeile : 1 Feld : 2"));
  EXPECT_EQ(RunService(install, {"--import"}).exit_code, 2);
  EXPECT_EQ(RunService(install, {"--import", "A.IMP", "B.TXT", "C"}).exit_code, 2);
}

// Where a person names a file to the Service program (an import description, the input
// of an import), a fifo, /dev/zero or a file of 300 MB is refused at once with a message
// naming it; nothing waits and nothing fills the memory. An input has no size of its own:
// a large one is imported, so only what is no file of data is refused there.
TEST(Service, AFifoADeviceOrAHugeFileNamedToAnImportIsRefusedNamingIt) {
  struct Place {
    const char* what;
    const char* file;
    std::vector<std::string> args;
    bool bounded;
  };
  const Place places[] = {
      {"description", "X.IMP", {"--import", "X.IMP"}, true},
      {"input", "X.TXT", {"--import", "KUNDEN.IMP", "X.TXT"}, false},
  };
  for (const Place& place : places) {
    for (const testsupport::UnreadableName& name : testsupport::UnreadableNames()) {
      if (!place.bounded && name.plant == testsupport::UnreadableNames().back().plant) continue;
      SCOPED_TRACE(std::string(place.what) + ": " + name.what);
      Installation install;
      install.WriteText("KUNDEN.IMP", "QVTNAME=IM\nFILENAME=IN.TXT\nFILETYPE=1\nFIELDSEP=59\n"
                                      "FIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\nEND\n");
      name.plant(install.File(place.file));
      CloseQVTAppFile();
      std::vector<std::string> argv{(std::filesystem::path(testsupport::SelfPath()).parent_path() / "service").string()};
      argv.insert(argv.end(), place.args.begin(), place.args.end());
      platform::ProcessOptions options;
      options.working_folder = install.Folder();
      testsupport::FifoReleaseGuard guard(install.File(place.file));
      const testsupport::SaidRun run =
          testsupport::RunUntilSaid(argv, options, name.reason, testsupport::AfterSaying::kEndsByItself);
      EXPECT_FALSE(guard.Stop()) << "waited at the fifo";
      EXPECT_TRUE(run.said) << run.output;
      if (!testsupport::kUnderSanitizer) EXPECT_LT(run.peak_memory, testsupport::kRefusalMemoryBound);
      EXPECT_TRUE(Contains(run.output, place.file)) << run.output;
      EXPECT_TRUE(run.ended);
      EXPECT_EQ(run.exit_code, 1);
    }
  }
}

TEST(Service, LocksAndUnlocksTheInstallation) {
  Installation install;
  install.WriteText("BIN/qvt", "Programm");
  EXPECT_EQ(RunService(install, {"--lock", "--program"}).exit_code, 0);
  EXPECT_TRUE(install.Exists("FNOCTVQ"));
  EXPECT_TRUE(install.Exists("BIN/QVT.X"));
  // Locked already: there is no configuration file to start from.
  EXPECT_EQ(RunService(install, {"--lock"}).exit_code, 1);
  EXPECT_EQ(RunService(install, {"--reorg", "KD"}).exit_code, 1);
  EXPECT_EQ(RunService(install, {"/RL:SPAWNED", "--unlock", "--program"}).exit_code, 0);
  EXPECT_TRUE(install.Exists("QVTCONF"));
  EXPECT_EQ(install.ReadText("BIN/qvt"), "Programm");
}

// The terminal actions write their message boxes to the standard error, apart from what
// they print as their progress; a question that nobody at a terminal can answer (the
// input is a pipe that stays open) is answered no at once and the run ends as not done.
TEST(Service, MessagesGoToTheStandardErrorAndNoQuestionWaitsWithoutAPerson) {
  Installation install;
  const ServiceRun output_only =
      RunService(install, {"--rivo-in", "KD", "FEHLT.RIV"}, {.standard_error = false});
  EXPECT_EQ(output_only.exit_code, 1);
  EXPECT_FALSE(Contains(output_only.output, "FEHLT.RIV")) << output_only.output;
  const ServiceRun both = RunService(install, {"--rivo-in", "KD", "FEHLT.RIV"});
  EXPECT_TRUE(Contains(both.output, "service: Kann Eingabedatei FEHLT.RIV nicht oeffnen")) << both.output;

  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto station = platform::ChildProcess::Start(testsupport::ChildArgv("station_of_installation", {install.Folder()}),
                                               options);
  ASSERT_TRUE(station.has_value());
  std::string line;
  ASSERT_TRUE(station->ReadOutputLine(&line));
  ASSERT_EQ(line, "open");
  for (const bool input_ends : {false, true}) {
    SCOPED_TRACE(input_ends ? "input ended" : "input open");
    const ServiceRun lock = RunService(install, {"--lock"}, {.input_ends = input_ends});
    EXPECT_EQ(lock.exit_code, 1) << lock.output;
    EXPECT_TRUE(Contains(lock.output, "[j/n] n (keine Eingabe)")) << lock.output;
    EXPECT_TRUE(install.Exists("QVTCONF"));
  }
  station->CloseInput();
  EXPECT_EQ(station->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(station->ExitCode(), 0);
}

}  // namespace
