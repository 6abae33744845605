// Tests of ProgramLock and ProgramUnlock: the renames of each case, the retry question
// while another process holds the application list open, and renames that fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "Qvtappl/program/message_box.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/serv_fixture.h"
#include "platform/files/folder.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using servtest::Installation;

// Holds the application list open (as a running station does) until its input ends.
QVT_TEST_CHILD(hold_application_list) {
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

class OtherStation {
 public:
  explicit OtherStation(const std::string& folder) {
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    child_ = platform::ChildProcess::Start(
        testsupport::ChildArgv("hold_application_list", {folder}), options);
    std::string line;
    EXPECT_TRUE(child_.has_value() && child_->ReadOutputLine(&line) && line == "open");
  }
  ~OtherStation() { Leave(); }
  void Leave() {
    if (!child_ || child_->Ended()) return;
    child_->CloseInput();
    EXPECT_EQ(child_->Wait(), platform::WaitResult::kSignalled);
  }

 private:
  std::optional<platform::ChildProcess> child_;
};

// Answers the retry question: the first time after the other station has left, when
// one is given, else with "Abbrechen".
class RetryAnswers final : public MessageBoxHandler {
 public:
  explicit RetryAnswers(OtherStation* leaving) : leaving_(leaving), previous_(SetMessageBoxHandler(this)) {}
  ~RetryAnswers() override { SetMessageBoxHandler(previous_); }
  int Show(const std::string& text, int style, CallMeBack*) override {
    shown.push_back(text);
    if ((style & 0x0F) != kMbYesNo) {
      if (on_message) on_message();
      return kIdOk;
    }
    if (leaving_ == nullptr) return kIdNo;
    leaving_->Leave();
    leaving_ = nullptr;
    return kIdYes;
  }
  std::vector<std::string> shown;
  std::function<void()> on_message;  // called at each box that is no question

 private:
  OtherStation* leaving_;
  MessageBoxHandler* previous_;
};

struct LockState {
  bool configuration;
  bool locked_configuration;
  bool program;
  bool locked_program;
  bool operator==(const LockState&) const = default;
};

LockState StateOf(const Installation& install) {
  return {install.Exists("QVTCONF"), install.Exists("FNOCTVQ"), install.Exists("BIN/qvt"),
          install.Exists("BIN/QVT.X")};
}

TEST(ProgramLock, RenamesTheFilesOfEachCaseAndUnlockPutsThemBack) {
  struct Case {
    const char* what;
    bool program_flag;
    bool program_there;
    bool leftover;
    LockState locked;
  };
  const Case cases[] = {
      {"flag false leaves the program", false, true, false, {false, true, true, false}},
      {"flag true renames the program", true, true, false, {false, true, false, true}},
      {"flag true without program", true, false, false, {false, true, false, false}},
      {"a left-over lock file goes first", false, false, true, {false, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation install;
    if (c.program_there) install.WriteText("BIN/qvt", "Programm");
    if (c.leftover) install.WriteText("FNOCTVQ", "alt");
    RetryAnswers answers(nullptr);
    ASSERT_EQ(ProgramLock(c.program_flag), 0);
    EXPECT_EQ(StateOf(install), c.locked);
    EXPECT_EQ(install.ReadText("FNOCTVQ"), "Konfiguration\r\n");
    if (c.program_flag && c.program_there) {
      EXPECT_EQ(install.ReadText("BIN/QVT.X"), "Programm");
    }
    EXPECT_EQ(ProgramUnlock(c.program_flag), 0);
    EXPECT_EQ(StateOf(install), (LockState{true, false, c.program_there, false}));
    EXPECT_TRUE(answers.shown.empty());
  }
}

TEST(ProgramLock, UnlockKeepsAProgramWhenNoLockedOneIsThere) {
  Installation install;
  install.WriteText("BIN/qvt", "Programm");
  ASSERT_EQ(ProgramLock(false), 0);
  EXPECT_EQ(ProgramUnlock(true), 0);
  EXPECT_EQ(install.ReadText("BIN/qvt"), "Programm");
}

TEST(ProgramLock, AnotherStationBringsTheRetryQuestion) {
  for (bool retry : {false, true}) {
    SCOPED_TRACE(retry ? "Wiederholen after the station left" : "Abbrechen");
    Installation install;
    OtherStation station(install.Folder());
    RetryAnswers answers(retry ? &station : nullptr);
    EXPECT_EQ(ProgramLock(false), retry ? 0 : 1);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_NE(answers.shown[0].find("Es arbeiten noch andere Stationen"), std::string::npos);
    EXPECT_EQ(StateOf(install), (LockState{!retry, retry, false, false}));
    if (retry) ProgramUnlock(false);
  }
}

// The lock used to leave a half-renamed installation when the second rename failed.
TEST(ProgramLock, AFailedRenameUndoesTheFirstAndIsRefused) {
  Installation install;
  install.WriteText("BIN/qvt", "Programm");
  std::filesystem::create_directory(install.File("BIN/QVT.X"));  // cannot be replaced
  RetryAnswers answers(nullptr);
  // While the renames run, the application list stays open exclusively: no station can
  // start in between.
  int stationOpens = -1;
  answers.on_message = [&] {
    FileHandle station;
    stationOpens = station.Open(install.File("Mandant0/QVT1AA00.REL").c_str(),
                                FileHandle::kShareDenyNone, 0, true);
  };
  EXPECT_EQ(ProgramLock(true), 1);
  EXPECT_EQ(stationOpens, FileHandle::kOpenFailed);
  ASSERT_EQ(answers.shown.size(), 2u);  // the failed rename, then the retry question
  EXPECT_NE(answers.shown[0].find("BIN\\QVT.EXE"), std::string::npos);
  EXPECT_EQ(StateOf(install), (LockState{true, false, true, true}));
  EXPECT_EQ(install.ReadText("QVTCONF"), "Konfiguration\r\n");
}

// Locking an installation that is locked already used to delete its configuration file,
// which then carried the name "FNOCTVQ".
TEST(ProgramLock, ALockedInstallationKeepsItsConfiguration) {
  Installation install;
  RetryAnswers answers(nullptr);
  ASSERT_EQ(ProgramLock(false), 0);
  EXPECT_EQ(ProgramLock(false), 1);
  EXPECT_EQ(install.ReadText("FNOCTVQ"), "Konfiguration\r\n");
  EXPECT_EQ(ProgramUnlock(false), 0);
  EXPECT_EQ(install.ReadText("QVTCONF"), "Konfiguration\r\n");
}

}  // namespace
