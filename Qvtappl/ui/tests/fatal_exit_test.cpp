// The fatal exit from a worker thread, in a child process: the error is shown and
// answered, the data layer is shut down, the process ends with exit code 1 and no static
// destructor runs under the live threads.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdio>
#include <fstream>
#include <thread>

#include "Qvtappl/ui/fatal_exit.h"
#include "platform/processes/process.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"
#include "ui_test_support.h"

namespace {

std::string g_fatal_marker_folder;

void FatalTouch(const std::string& name) { std::ofstream(g_fatal_marker_folder + "/" + name) << "x"; }

struct FatalStaticWitness {
  ~FatalStaticWitness() { FatalTouch("static-destructor"); }
};

}  // namespace

// args: marker folder. Ends through ErrorExit on a worker thread.
QVT_TEST_CHILD(fatal_exit_on_worker) {
  g_fatal_marker_folder = args.at(0);
  static FatalStaticWitness witness;
  uitest::TestFrame frame;
  SetDataLayerShutdown([] { FatalTouch("shutdown"); });
  qvtwin::AnswerNextModal([](QDialog& dialog) {
    auto* label = qvtwin::FindControlAs<QLabel>(&dialog, 1002);
    std::printf("%s\n", label == nullptr ? "?" : qvtwin::FromQString(label->text()).c_str());
    std::fflush(stdout);
    qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
  });
  std::thread worker([] { ErrorExit(QVTError("Tabelle KU defekt")); });
  worker.detach();
  qvtwin::WaitOnGuiThread([] { return false; }, std::chrono::seconds(60));
  return 0;
}

// args: marker folder. A fatal error of the document model on a worker thread, with the
// window program's handler installed.
QVT_TEST_CHILD(document_fatal_error_through_window) {
  g_fatal_marker_folder = args.at(0);
  uitest::TestFrame frame;
  static WindowFatalErrors fatal_errors;
  SetDataLayerShutdown([] { FatalTouch("shutdown"); });
  qvtwin::AnswerNextModal([](QDialog& dialog) {
    auto* label = qvtwin::FindControlAs<QLabel>(&dialog, 1002);
    std::printf("%s\n", label == nullptr ? "?" : qvtwin::FromQString(label->text()).c_str());
    std::fflush(stdout);
    qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
  });
  std::thread worker([] { FatalError("GETKEYFIELD: keine Datei"); });
  worker.detach();
  qvtwin::WaitOnGuiThread([] { return false; }, std::chrono::seconds(60));
  return 0;
}

namespace {

// Starts the child, which shows text and answers its dialog; the process must end with
// exit code 1 after the data layer's shut-down.
void ExpectShownThenEndedAfterShutdown(const char* child, const std::string& text,
                                       const testsupport::TempDir& markers) {
  platform::ProcessOptions options;
  options.pipe_output = true;
  auto process = platform::ChildProcess::Start(testsupport::ChildArgv(child, {markers.path()}), options);
  ASSERT_TRUE(process.has_value());
  std::string shown;
  ASSERT_TRUE(process->ReadOutputLine(&shown));
  EXPECT_EQ(shown, text);
  ASSERT_EQ(process->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled);
  EXPECT_EQ(process->ExitCode(), 1);
  EXPECT_FALSE(testsupport::ReadWholeFile(markers.File("shutdown")).empty());
}

TEST(FatalExit, DocumentFatalErrorShowsTheDialogAndEndsThroughErrorExit) {
  testsupport::TempDir markers;
  ExpectShownThenEndedAfterShutdown("document_fatal_error_through_window", "GETKEYFIELD: keine Datei", markers);
}

TEST(FatalExit, WorkerEndsTheProcessWithCodeOneAfterShutdownWithoutStaticDestructors) {
  testsupport::TempDir markers;
  ExpectShownThenEndedAfterShutdown("fatal_exit_on_worker", "Tabelle KU defekt", markers);
  EXPECT_TRUE(testsupport::ReadWholeFile(markers.File("static-destructor")).empty());
}

}  // namespace
