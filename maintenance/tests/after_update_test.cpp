// The update's after-update program "AFTERUPD.DX": it runs as a task of its own with the
// host's window as its call-back; the window gets its output and its end (4155), and the
// host's wait returns only after that end, whatever the window answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <semaphore>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/base/callmeback.h"
#include "dvcommon/host_codes.h"
#include "maintenance/after_update.h"
#include "maintenance/serv_state.h"
#include "maintenance/tests/serv_fixture.h"

namespace {


// Compiles the source and writes it as "AFTERUPD.DX" into the current folder.
void WriteAfterUpdateProgram(const servtest::Installation& install, const std::string& source) {
  std::FILE* errors = std::tmpfile();
  dvclib::ErrorFile = errors;
  dvclib::Compiler().total_errors = 0;
  std::vector<std::uint8_t> image;
  const bool compiled = dvclib::CompileSourceText("AFTERUPD.DV", source + "\n", &image);
  dvclib::ErrorFile = nullptr;
  dvclib::Compiler().total_errors = 0;
  if (errors != nullptr) std::fclose(errors);
  ASSERT_TRUE(compiled) << source;
  install.WriteText(qvtserv::kAfterUpdateProgram, std::string(image.begin(), image.end()));
}

// The host's main window: keeps the codes and the output it is sent, holds the first
// output until the test lets it go, and answers the end with the task as a window frame
// does (an answer that would take the task over).
class AfterUpdateHostWindow final : public CallMeBack {
 public:
  std::intptr_t Call(int code, void* first, void*) override {
    if (code == hostcode::kOutput) {
      release_.acquire();
      release_.release();
    }
    std::lock_guard<std::mutex> hold(mutex_);
    codes_.push_back(code);
    if (code == hostcode::kOutput && first != nullptr) output_ += static_cast<const char*>(first);
    return code == hostcode::kTaskEnded ? reinterpret_cast<std::intptr_t>(first) : 0;
  }
  void LetOutputThrough() { release_.release(); }
  std::vector<int> Codes() {
    std::lock_guard<std::mutex> hold(mutex_);
    return codes_;
  }
  std::string Output() {
    std::lock_guard<std::mutex> hold(mutex_);
    return output_;
  }

 private:
  std::binary_semaphore release_{0};
  std::mutex mutex_;
  std::vector<int> codes_;
  std::string output_;
};

class AfterUpdateBoxes final : public MessageBoxHandler {
 public:
  AfterUpdateBoxes() { SetMessageBoxHandler(this); }
  ~AfterUpdateBoxes() override { SetMessageBoxHandler(nullptr); }
  int Show(const std::string& text, int, CallMeBack*) override {
    shown.push_back(text);
    return kIdOk;
  }
  std::vector<std::string> shown;
};

TEST(AfterUpdateProgram, RunsOnAfterTheStartAndTheHostWaitsForItsEnd) {
  servtest::Installation install;
  WriteAfterUpdateProgram(install, "INT MacMain() {\n  PRINT \"gelaufen\";\n  RETURN 0;\n}");
  AfterUpdateHostWindow window;
  ASSERT_TRUE(qvtserv::StartAfterUpdateProgram(&window));
  // The program is held in its first output: it runs after the start has returned.
  EXPECT_TRUE(qvtserv::AfterUpdateProgramRunning());
  window.LetOutputThrough();
  qvtserv::WaitForAfterUpdateProgram();
  EXPECT_FALSE(qvtserv::AfterUpdateProgramRunning());
  EXPECT_EQ(window.Output(), "gelaufen");
  const std::vector<int> codes = window.Codes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), hostcode::kTaskEnded);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), hostcode::kTaskEnded), 1);
}

TEST(AfterUpdateProgram, NothingRunsWithoutAProgramOrWhenItCannotBeLoaded) {
  servtest::Installation install;
  AfterUpdateBoxes boxes;
  AfterUpdateHostWindow window;
  window.LetOutputThrough();
  EXPECT_FALSE(qvtserv::StartAfterUpdateProgram(&window));
  qvtserv::WaitForAfterUpdateProgram();  // returns at once
  EXPECT_TRUE(boxes.shown.empty());

  install.WriteText(qvtserv::kAfterUpdateProgram, "kein Programm");
  EXPECT_FALSE(qvtserv::StartAfterUpdateProgram(&window));
  EXPECT_FALSE(qvtserv::AfterUpdateProgramRunning());
  EXPECT_EQ(boxes.shown.size(), 1u) << "the load error is shown";
  EXPECT_TRUE(window.Codes().empty());
}

}  // namespace
