// The script window across the seam: DURVO programs compiled by dvc (or in memory by the
// compiler's entry) run in a MacroWnd, write to its console and read the keys typed into
// it; the window closes when the program ends, and closing it ends a running program.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPainter>
#include <atomic>
#include <cstdio>
#include <thread>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvt/console/macro_wnd.h"
#include "dvcommon/host_codes.h"
#include "testsupport/scripted_message_boxes.h"
#include "platform/base/environment.h"
#include "platform/processes/process.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace {

using std::chrono::milliseconds;

// Both compiler globals, the error stream and the error count, are set for this one run and put
// back afterwards, so no compile leaves errors behind for the next. EXPECT_TRUE does not stop the
// test, so after a failed compile the image is returned as it then is.
std::vector<std::uint8_t> CompileInMemory(const std::string& source) {
  std::FILE* errors = std::tmpfile();
  dvclib::ErrorFile = errors;
  dvclib::Compiler().total_errors = 0;
  std::vector<std::uint8_t> image;
  bool ok = dvclib::CompileSourceText("SKRIPT.DV", source + "\n", &image);
  // Detached before it is closed, so the global never points to a closed stream.
  dvclib::ErrorFile = nullptr;
  dvclib::Compiler().total_errors = 0;
  if (errors != nullptr) std::fclose(errors);
  EXPECT_TRUE(ok) << source;
  return image;
}

// Compiles the source with the compiler program dvc and answers the program's bytes.
std::vector<std::uint8_t> CompileWithDvc(const std::string& source) {
  testsupport::TempDir folder;
  std::FILE* file = std::fopen(folder.File("SKRIPT.DV").c_str(), "wb");
  std::fwrite(source.data(), 1, source.size(), file);
  std::fclose(file);
  platform::ProcessOptions options;
  // The compiler gets a bare file name, so it reads the source from this folder, and SKRIPT.DX is
  // expected in the same place.
  options.working_folder = folder.path();
  auto dvc = platform::ChildProcess::Start({platform::ProgramFolder() + "/dvc", "/NS", "SKRIPT.DV"}, options);
  EXPECT_TRUE(dvc);
  if (!dvc) return {};
  EXPECT_EQ(dvc->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(dvc->ExitCode(), 0);
  std::string bytes = testsupport::ReadWholeFile(folder.File("SKRIPT.DX"));
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Records what the window asks of its application. The changed flag starts at 1, so a 0 seen later
// proves that SetChanged(0) was called.
class FakeApplication : public ScriptApplication {
 public:
  void SetChanged(int value) override { changed = value; }
  void CloseWindow() override { ++windowCloses; }
  void Close() override { ++closes; }
  int changed = 1;
  int windowCloses = 0;
  int closes = 0;
};

class MacroWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    window_ = new MacroWnd;
    // With this attribute set, Qt would delete the window as it closes at the program's end; the
    // tests still read its rows then, and TearDown deletes it.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->Create("Skript");
    window_->resize(480, 260);
    window_->show();
    window_->InitView(&application_);
  }
  void TearDown() override { delete window_; }

  void Start(const std::vector<std::uint8_t>& image) {
    // LoadProgram gets only a span, so the bytes are kept in the fixture and not in the caller's
    // temporary.
    image_ = image;
    window_->LoadProgram("SKRIPT.DX", std::span<const std::uint8_t>(image_));
    window_->RunMain();
  }

  bool Within5Seconds(const std::function<bool()>& condition) {
    return qvtwin::WaitOnGuiThread(condition, milliseconds(5000));
  }

  // Delivers the key press synchronously. The unknown key code does not matter, because for a
  // non-empty text keyPressEvent uses just the text and the count. The count has 16 bits, so
  // repeat must not exceed 65535.
  void Type(const QString& text, int repeat = 1) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text, repeat > 1, static_cast<quint16>(repeat));
    QApplication::sendEvent(window_, &press);
  }

  std::string Row(int row) { return window_->Screen().RowText(row); }

  ScriptedMessageBoxes boxes_;
  FakeApplication application_;
  MacroWnd* window_ = nullptr;
  std::vector<std::uint8_t> image_;
};

// Ends after three characters, not three key presses, and sleeps while the queue is empty.
constexpr char kReadThreeKeys[] =
    "VOID MacMain() {\n"
    "  STRING K; INT N;\n"
    "  PRINT \"Name? \";\n"
    "  WHILE (N < 3) { K = INKEY(); IF (LEN(K) > 0) { PRINT K; N = N + 1; } ELSE SLEEP(5); }\n"
    "  PRINT CHR(13), CHR(10), \"Ende\";\n"
    "}\n";

TEST_F(MacroWndTest, AProgramCompiledByDvcWritesReadsTypedKeysAndTheWindowClosesAtItsEnd) {
  Start(CompileWithDvc(kReadThreeKeys));
  ASSERT_TRUE(window_->IsRunning());
  ASSERT_TRUE(Within5Seconds([&] { return Row(0) == "Name? "; }));
  Type("a");
  Type("b", 2);  // a key held down: its repeat count
  ASSERT_TRUE(Within5Seconds([&] { return !window_->isVisible(); }));
  // One a and a b with count 2 make the three characters the loop waits for.
  EXPECT_EQ(Row(0), "Name? abb");
  EXPECT_EQ(Row(1), "Ende");
  EXPECT_FALSE(window_->IsRunning());
  EXPECT_EQ(application_.changed, 0);
  EXPECT_EQ(application_.windowCloses, 1);
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(MacroWndTest, ClosingWhileMacMainRunsEndsTheProgramThenClosesTheWindow) {
  Start(CompileInMemory(
      "VOID MacMain() { STRING K; PRINT \"warte\"; WHILE (1) { K = INKEY(); SLEEP(5); } }"));
  ASSERT_TRUE(Within5Seconds([&] { return Row(0) == "warte"; }));
  window_->close();
  // The script has no end of its own, so closeEvent must terminate it. While the end is
  // outstanding the close is ignored and tried again after 50 ms, hence the wait. An ignored close
  // returns before it reaches the application, whose window is therefore closed just once.
  ASSERT_TRUE(Within5Seconds([&] { return !window_->isVisible(); }));
  EXPECT_FALSE(window_->IsRunning());
  EXPECT_EQ(application_.windowCloses, 1);
}

// Positions in the sequences count from 1, Row() from 0. [2J wipes "alt", so row 0 is empty. [2;5H
// leads to row 1 after four blanks, where "Kunden" is written and [s saves the position behind it;
// [u returns there for " - Liste" after row 2 was filled. In row 4 "abc" overwrites "123456" to
// "abc456"; [9Z prints nothing and leaves the cursor in place, so "weiter" replaces "456" and
// gives "abcweiter".
TEST_F(MacroWndTest, EscapeSequencesOfAScriptArrangeTheConsole) {
  Start(CompileInMemory(
      "VOID MacMain() { STRING K;\n"
      "  PRINT \"alt\", CHR(27), \"[2J\", CHR(27), \"[2;5H\", \"Kunden\", CHR(27), \"[s\";\n"
      "  PRINT CHR(13), CHR(10), \"  Nr. 4711\", CHR(27), \"[u\", \" - Liste\";\n"
      "  PRINT CHR(27), \"[5;1H\", \"123456\", CHR(27), \"[5;1H\", \"abc\", CHR(27), \"[9Zweiter\";\n"
      "  WHILE (LEN(K) == 0) { K = INKEY(); SLEEP(5); } }"));
  // Row 4 is written last, so once it is right the other rows are complete. The script then waits
  // for a key, which keeps the screen still for the checks.
  ASSERT_TRUE(Within5Seconds([&] { return Row(4) == "abcweiter"; })) << Row(0) << "|" << Row(1) << "|" << Row(2) << "|" << Row(3) << "|" << Row(4);
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(Row(1), "    Kunden - Liste");
  EXPECT_EQ(Row(2), "  Nr. 4711");
  const QImage shot = qvtwin::testing::SaveScreenshot(*window_, "script_console_escapes");
  EXPECT_TRUE(qvtwin::testing::HasContent(shot));
  Type("\r");
  ASSERT_TRUE(Within5Seconds([&] { return !window_->isVisible(); }));
}

// Output, key reading and the window handle are asked for from a second thread while this one
// serves messages. on_gui starts as true, so a false shows that the thread really stored its own
// answer.
TEST_F(MacroWndTest, CallsFromOtherThreadsAreServedOnTheGuiThread) {
  EXPECT_EQ(window_->Call(hostcode::kReadKey, nullptr, nullptr), -1);  // empty queue
  std::atomic<bool> done = false;
  std::atomic<intptr_t> key = 0;
  std::atomic<intptr_t> handle = 0;
  std::atomic<bool> on_gui = true;
  window_->AddInput('q');
  std::thread script([&] {
    window_->Call(hostcode::kOutput, const_cast<char*>("von fern"), nullptr);
    key = window_->Call(hostcode::kReadKey, nullptr, nullptr);
    handle = window_->Call(hostcode::kFrameWindow, nullptr, nullptr);
    window_->Call(hostcode::kBeginCritical, nullptr, nullptr);
    on_gui = qvtwin::IsGuiThread();
    done = true;
  });
  // Messages must be served until the thread has made its last call; joining first would block the
  // GUI thread that those calls need.
  ASSERT_TRUE(Within5Seconds([&] { return done.load(); }));
  script.join();
  EXPECT_FALSE(on_gui);
  EXPECT_EQ(Row(0), "von fern");
  EXPECT_EQ(key, 'q');
  EXPECT_EQ(handle, static_cast<intptr_t>(window_->Id()));
  EXPECT_EQ(window_->BusyCount(), 1);
  window_->Call(hostcode::kEndCritical, nullptr, nullptr);
  // One more end than there were beginnings: the count stays at 0 and does not go negative.
  window_->Call(hostcode::kEndCritical, nullptr, nullptr);
  EXPECT_EQ(window_->BusyCount(), 0);
}

// Together 120000 characters are offered, yet the queue holds exactly its limit, and the x typed
// first is read first.
TEST_F(MacroWndTest, TheInputQueueIsBoundedWhateverTheRepeatCount) {
  Type("x", 60000);
  Type("y", 60000);
  EXPECT_EQ(window_->InputQueued(), DURVOView::kInputQueueLimit);
  EXPECT_EQ(window_->Call(hostcode::kReadKey, nullptr, nullptr), 'x');
}

// Covers two ways to fail. Without a MacMain, RunMain throws before the window is marked as
// running; with an unsuitable one, the mark is already set when Run fails and must be taken back.
// Otherwise the final close would wait for an end that nobody reports.
TEST_F(MacroWndTest, AProgramThatCannotStartIsReportedAndTheWindowStillCloses) {
  Start(CompileInMemory("VOID Anders() { PRINT \"x\"; }"));
  EXPECT_FALSE(window_->IsRunning());
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Symbol not found MacMain");
  EXPECT_EQ(boxes_.shown()[0].style, kMbOk | kMbIconStop);

  image_ = CompileInMemory("VOID MacMain(INT X) { PRINT \"x\"; }");
  window_->LoadProgram("ZWEI.DX", std::span<const std::uint8_t>(image_));
  window_->RunMain();  // a MacMain that wants a parameter cannot be started
  EXPECT_FALSE(window_->IsRunning());
  EXPECT_EQ(boxes_.shown().size(), 2u);
  window_->close();
  EXPECT_FALSE(window_->isVisible());
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // False lets the event go on to the widget, which paints as usual.
    return false;
  }
  int paints = 0;
};

TEST_F(MacroWndTest, TheConsoleFitsItsClientAreaAndPaintsWhatIsWritten) {
  QWidget& area = *window_->ClientArea();
  const int columns = window_->Screen().Columns();
  const int rows = window_->Screen().Rows();
  // Whole cells only: the integer division drops a partly visible column or row.
  EXPECT_EQ(columns, area.width() / window_->CharWidth());
  EXPECT_EQ(rows, area.height() / window_->LineHeight());
  ASSERT_TRUE(Within5Seconds([&] { return area.isVisible(); }));
  // Lets paints that are already pending pass before counting starts, so that they are not taken
  // for the effect of the output.
  QApplication::processEvents();
  // Text written by a script shows without a click: its cells are painted.
  PaintCounter counter;
  area.installEventFilter(&counter);
  window_->Call(hostcode::kOutput, const_cast<char*>("Zeile"), nullptr);
  EXPECT_TRUE(Within5Seconds([&] { return counter.paints > 0; }));
  area.removeEventFilter(&counter);
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is examined.
    QPainter painter(&image);
    window_->Paint(painter, image.rect());
  }
  EXPECT_TRUE(qvtwin::testing::HasContent(image));
  window_->close();
}

}  // namespace
