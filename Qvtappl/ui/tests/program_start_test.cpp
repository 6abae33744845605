// Starting an entry's program: the arguments the program gets (a quoted argument with
// blanks stays one, nothing passes through a shell), the close request LoadProgram posts
// to the main window, the report of a program that cannot be started (its name alone),
// and a command line over 1023 characters refused. Also the chooser filled from the
// application list of the demo installation. The test binary is its own child program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/ui/app_chooser.h"
#include "Qvtappl/ui/program_start.h"
#include "Qvtdb/data_layer.h"
#include "examples/demo_installation/demo_installation.h"
#include "testsupport/child_process.h"
#include "ui_test_support.h"

namespace {

namespace fs = std::filesystem;

// Writes its arguments after the first, one a line, to the file named by the first;
// written under another name and renamed, so the file appears complete.
QVT_TEST_CHILD(record_entry_args) {
  const std::string target = args.at(0);
  {
    std::ofstream out(target + ".part", std::ios::binary);
    for (std::size_t i = 1; i < args.size(); ++i) out << args[i] << '\n';
  }
  fs::rename(target + ".part", target);
  return 0;
}

std::string ReadWhenWritten(const std::string& path) {
  // The program runs on its own; its file is the only sign that it has finished.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(path) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

AppRecord RecordingEntry(const std::string& file, const std::string& more) {
  AppRecord entry;
  entry.program = "\"" + testsupport::SelfPath() + "\"";
  entry.form = "--qvt-child record_entry_args \"" + file + "\"" + more;
  return entry;
}

// A main frame that notes the close requests it receives.
class ClosingFrame : public uitest::TestFrame {
 public:
  void OnCloseRequest() override { ++closeRequests; }
  int closeRequests = 0;
};

TEST(ProgramStart, TheProgramGetsExactlyItsArguments) {
  testsupport::TempDir dir;
  const std::string out = dir.File("args");
  EXPECT_EQ(SpawnProgram(RecordingEntry(out, " \"zwei Worte\" $HOME a;b")), 1);
  EXPECT_EQ(ReadWhenWritten(out), "zwei Worte\n$HOME\na;b\n");
  AppRecord plain;
  plain.program = "qvt-no-such-program";
  EXPECT_EQ(EntryCommandLine(plain), "qvt-no-such-program");
  plain.form = "x y";
  EXPECT_EQ(EntryCommandLine(plain), "qvt-no-such-program x y");
}

TEST(ProgramStart, LoadProgramAsksTheMainWindowToClose) {
  ClosingFrame frame;
  testsupport::TempDir dir;
  const std::string out = dir.File("args");
  EXPECT_EQ(LoadProgram(RecordingEntry(out, "")), 1);
  EXPECT_EQ(ReadWhenWritten(out), "");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (frame.closeRequests == 0 && std::chrono::steady_clock::now() < give_up)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(frame.closeRequests, 1);
}

TEST(ProgramStart, FailuresAreReportedWithTheProgramNameAlone) {
  ScriptedMessageBoxes boxes({kIdOk, kIdOk, kIdOk});
  AppRecord missing;
  missing.program = "qvt-no-such-program";
  missing.form = "geheim --x";
  EXPECT_EQ(LoadProgram(missing), 0);
  AppRecord tooLong = missing;
  tooLong.form = std::string(1024 - missing.program.size() - 1, 'a');
  EXPECT_EQ(EntryCommandLine(tooLong).size(), 1024u);
  EXPECT_EQ(SpawnProgram(tooLong), 0);
  AppRecord quoted;
  quoted.program = "\"/qvt no such/program\"";
  quoted.form = "geheim";
  EXPECT_EQ(SpawnProgram(quoted), 0);
  const auto shown = boxes.shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].text, "Programm /qvt no such/program nicht gefunden");
  EXPECT_EQ(shown[0].text, "Programm qvt-no-such-program nicht gefunden");
  EXPECT_EQ(shown[1].text.rfind("Programm qvt-no-such-program: Befehlszeile", 0), 0u) << shown[1].text;
  for (const auto& box : shown) EXPECT_EQ(box.text.find("geheim"), std::string::npos);
}

TEST(ProgramStart, ChooserListsTheApplicationsTheUserMaySee) {
  testsupport::TempDir dir;
  demo::WriteDemoInstallation(dir.path());
  {
    // An entry offered only from level 5 of group 1.
    AppRecordLink link;
    CString name = "Auswertungen";
    (void)link.Register(1, "CHEF", "", 1, name, "", "", 1, 5);
  }
  struct Case {
    const char* levels;
    std::vector<std::string> names;
  };
  const Case cases[] = {{"9999999999", {"Artikel", "Belege", "Auswertungen", "Kunden"}},
                        {"0000000000", {"Artikel", "Belege", "Kunden"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    SetExportedText(g_levelgroup, c.levels);
    OpenApp chooser;
    std::vector<std::string> names;
    for (const AppChoice& entry : chooser.Entries()) names.push_back(entry.display_name);
    EXPECT_EQ(names, c.names);
    ASSERT_NE(chooser.GetApp("kd"), nullptr);
    EXPECT_EQ(chooser.GetApp("kd")->file_name, "KD.DB");
  }
  SetExportedText(g_levelgroup, "");
  ClearDBMap();
}

}  // namespace
