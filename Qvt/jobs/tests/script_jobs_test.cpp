// Script and debugger jobs in the window program's job host, across the seam: a DURVO
// program compiled by dvc runs as a script job with the frame as its host, stays in the
// running-scripts list while it runs and leaves it at its end; the debugger jobs start and
// stop the script debugger's library, and a script job runs under it.
#include <gtest/gtest.h>

#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "Qvt/jobs/tests/job_fixture.h"
#include "Qvt/jobs/window_job_host.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/base/callmeback.h"
#include "debugger/entry_points.h"
#include "platform/base/environment.h"
#include "platform/processes/process.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace jobtest {
namespace {

// The main frame as a script sees it: output is kept, keys come when the test says so.
class ScriptFrame final : public QWidget, public CallMeBack {
 public:
  std::intptr_t Call(int code, void* first, void*) override {
    std::lock_guard<std::mutex> lock(mu_);
    if (code == 4100 && first != nullptr) output_ += static_cast<const char*>(first);
    if (code == 4101) return keyReleased.load() ? 'x' : -1;
    return 0;
  }
  std::string Output() const {
    std::lock_guard<std::mutex> lock(mu_);
    return output_;
  }
  std::atomic<bool> keyReleased{false};

 private:
  mutable std::mutex mu_;
  std::string output_;
};

// Prints its first argument, waits for a key, prints the end.
constexpr char kDemoScript[] =
    "VOID MacMain() {\n"
    "  STRING K;\n"
    "  PRINT \"Demo \", GETCMDARG(1), \";\";\n"
    "  WHILE (LEN(K) == 0) { K = INKEY(); IF (LEN(K) == 0) SLEEP(5); }\n"
    "  PRINT \"Ende\";\n"
    "}\n";

class ScriptJobsTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    testsupport::TempDir source;
    WriteBytes(source.File("DEMO.DV"), kDemoScript);
    platform::ProcessOptions options;
    options.working_folder = source.path();
    auto dvc = platform::ChildProcess::Start({platform::ProgramFolder() + "/dvc", "/NS", "DEMO.DV"}, options);
    ASSERT_TRUE(dvc);
    ASSERT_EQ(dvc->Wait(), platform::WaitResult::kSignalled);
    ASSERT_EQ(dvc->ExitCode(), 0);
    WriteBytes(installation_.Folder() + "/DEMO.DX", testsupport::ReadWholeFile(source.File("DEMO.DX")));
  }
  void TearDown() override { StopDebug(); }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  static bool Within10Seconds(const std::function<bool()>& condition) {
    return qvtwin::WaitOnGuiThread(condition, std::chrono::milliseconds(10000));
  }

  QApplication* gui_ = qvtwin::testing::EnsureGuiApplication();
  ScriptFrame frame_;
  WindowJobHost windowHost_{app_, &frame_};
  JobDispatcher windowJobs_{app_, windowHost_, printers_, printUi_};
};

TEST_F(ScriptJobsTest, AScriptJobIsListedWhileItRunsAndLeavesTheListAtItsEnd) {
  AppRecord entry = Entry(2, kSubJobScript, "DEMO.DX", "Kunden");
  EXPECT_TRUE(windowJobs_.ExecuteJob(&entry));
  ASSERT_EQ(windowHost_.Scripts().Files().size(), 1u);
  EXPECT_NE(windowHost_.Scripts().Files()[0].find("DEMO.DX"), CString::npos);
  ASSERT_TRUE(Within10Seconds([&] { return frame_.Output() == "Demo Kunden;"; })) << frame_.Output();
  EXPECT_FALSE(windowHost_.Scripts().Empty());

  frame_.keyReleased = true;
  ASSERT_TRUE(Within10Seconds([&] { return windowHost_.Scripts().Empty(); }));
  EXPECT_EQ(frame_.Output(), "Demo Kunden;Ende");
  EXPECT_TRUE(errors_.texts.empty());
}

TEST_F(ScriptJobsTest, ACommandLineJobRunsTheScriptWithTheTypedArguments) {
  AppRecord entry = Entry(2, kSubJobCommandLine, "demo.dx", "Lieferanten");
  EXPECT_TRUE(windowJobs_.ExecuteJob(&entry));
  ASSERT_TRUE(Within10Seconds([&] { return frame_.Output() == "Demo Lieferanten;"; })) << frame_.Output();
  frame_.keyReleased = true;
  ASSERT_TRUE(Within10Seconds([&] { return windowHost_.Scripts().Empty(); }));
}

TEST_F(ScriptJobsTest, AScriptThatIsStillRunningEndsWithTheHost) {
  {
    WindowJobHost host(app_, &frame_);
    JobDispatcher jobs(app_, host, printers_, printUi_);
    AppRecord entry = Entry(2, kSubJobScript, "DEMO.DX");
    EXPECT_TRUE(jobs.ExecuteJob(&entry));
    ASSERT_TRUE(Within10Seconds([&] { return frame_.Output() == "Demo ;"; })) << frame_.Output();
  }
  EXPECT_EQ(frame_.Output(), "Demo ;");  // ended, never got its key
}

TEST_F(ScriptJobsTest, AScriptThatCannotBeLoadedIsShownWithTheStopIconAndNotListed) {
  WriteBytes(installation_.Folder() + "/KAPUTT.DX", "kein Programm");
  for (const char* program : {"FEHLT.DX", "KAPUTT.DX"}) {
    AppRecord entry = Entry(2, kSubJobScript, program);
    EXPECT_TRUE(windowJobs_.ExecuteJob(&entry));
  }
  ASSERT_EQ(boxes_.shown().size(), 2u);
  for (const auto& box : boxes_.shown()) {
    EXPECT_FALSE(box.text.empty());
    EXPECT_EQ(box.style, kMbOk | kMbIconStop);
  }
  EXPECT_TRUE(windowHost_.Scripts().Empty());
}

TEST_F(ScriptJobsTest, DebuggerJobsStartAndStopTheDebuggerAndAScriptRunsUnderIt) {
  AppRecord start = Entry(2, kSubJobStartDebug);
  EXPECT_TRUE(windowJobs_.ExecuteJob(&start));
  ASSERT_NE(GetDebug(), nullptr);

  AppRecord script = Entry(2, kSubJobScript, "DEMO.DX", "Debug");
  frame_.keyReleased = true;
  EXPECT_TRUE(windowJobs_.ExecuteJob(&script));
  ASSERT_TRUE(Within10Seconds([&] { return windowHost_.Scripts().Empty(); }));
  EXPECT_EQ(frame_.Output(), "Demo Debug;Ende");

  // A second start hands the running debugger the mode; it stays the one.
  void* running = GetDebug();
  EXPECT_TRUE(windowJobs_.ExecuteJob(&start));
  EXPECT_EQ(GetDebug(), running);

  AppRecord stop = Entry(2, kSubJobStopDebug);
  EXPECT_TRUE(windowJobs_.ExecuteJob(&stop));
  EXPECT_EQ(GetDebug(), nullptr);
}

}  // namespace
}  // namespace jobtest
