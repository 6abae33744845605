// The sorted list run over the demo's document application, on local files and through
// the table server: its key descriptor and sort records, the sort index that a later run
// ordered by the sorted field reads, write mode 2, a run without sort fields, a failing
// sort shown in the error dialog, and the work files gone once the run is released, or
// at the next sort when its process was killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/reports/report_sort.h"
#include "Qvt/reports/sort/sort_files.h"
#include "Qvt/reports/tests/run_fixture.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "platform/files/live_mark.h"
#include "platform/files/native_path.h"
#include "platform/files/replace_file.h"
#include "testsupport/child_process.h"

namespace runtest {
namespace {

std::string Native(const std::string& path) {
  std::string native;
  [[maybe_unused]] const auto status = platform::NativePath(path, &native);
  return native;
}

bool Exists(const std::string& path) { return std::filesystem::exists(Native(path)); }

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A sorted list run that keeps what its work files held when it ended (they go with it).
class TestSortRun : public QVTReportSort {
 public:
  explicit TestSortRun(EventLog& log) : log_(log) {}
  void OnFinished() override {
    QVTReportSort::OnFinished();  // the sort closed the data file
    Keep();
  }
  void OnAborted() override {
    Keep();
    QVTReportSort::OnAborted();
  }
  void OnCloseRun() override {
    log_.Add("close");
    QVTReportSort::OnCloseRun();
  }
  std::string base, descriptor, data;

 private:
  void Keep() {
    if (Job() == nullptr) return;
    base = Job()->BaseName();
    descriptor = testsupport::ReadWholeFile(Native(base + ".$DS"));
    data = testsupport::ReadWholeFile(Native(base + ".$TM"));
  }
  EventLog& log_;
};

// The error dialog: keeps the texts shown.
class RecordingMaskUi : public MaskUi {
 public:
  RecordingMaskUi() : previous_(SetMaskUi(this)) {}
  ~RecordingMaskUi() override { SetMaskUi(previous_); }
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int, QVTFile*) override {
    return nullptr;
  }
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError& error) override {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(error.ErrorText().GetData());
  }
  std::vector<std::string> Shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  MaskUi* previous_;
  mutable std::mutex mutex_;
  std::vector<std::string> shown_;
};

class SortRunTest : public RunTest {
 protected:
  void WriteNamed(const char* number, const char* name, int positions = 0) {
    QVTMask* main = app->Files().MaskAt(1);
    QVTMask* lines = app->Files().RoleMask(kRolePositions);
    main->Invalidate();
    lines->Lines().Clear();
    *main->FieldLink("bknr") = number;
    *main->FieldLink("bkname") = name;
    for (int i = 1; i <= positions; ++i)
      apptest::AppendLine(*app, ("P" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    app->Positions().WriteX(positions);
    ASSERT_EQ(main->Write(), 0);
  }

  // The global number of a main-mask field.
  int FieldNumber(const char* symbol) { return app->Files().GetFieldsNumber(app->Files().MaskAt(1)->FieldLink(symbol)); }

  TestSortRun* RunSort(std::vector<OutputFieldEntry> fields, int count, bool descending = false,
                       std::unique_ptr<ReportParams> params = nullptr) {
    auto* sort = new TestSortRun(log);
    loop = new QVTDBLoop;
    sort->SetApp(app.get());
    sort->SetParams(params ? std::move(params) : std::make_unique<ReportParams>());
    sort->SetParent(&parent);
    sort->SetLoop(loop);
    sort->SetSortFields(std::move(fields), count, descending);
    loop->SetParams(sort->Params());
    loop->SetRunObject(QVTLoopControlWnd::Share(sort));
    EXPECT_EQ(sort->PrepareRun(), 1);
    EXPECT_EQ(loop->Prepare(app.get()), 1);
    keep = QVTLoopControlWnd::Share(sort);  // the test reads the run after its end
    sort->StartLoopThread();
    EXPECT_TRUE(log.WaitFor("close"));
    CQVTLoop::WaitForAllEnded();
    return sort;
  }

  std::shared_ptr<QVTLoopControlWnd> keep;
};

TEST_P(SortRunTest, AListRunOrderedByTheSortedFieldReadsTheSortIndex) {
  WriteNamed("001", "Zander");
  WriteNamed("002", "Abel");
  WriteNamed("003", "Meier");
  const int bkname = FieldNumber("bkname");
  const int width = app->Files().MaskAt(1)->FieldLink("bkname")->GetLa();
  TestSortRun* sort = RunSort({{}, {bkname, 0, 0, "", 0, 0}}, 1);
  const std::string base = sort->base;
  ASSERT_FALSE(base.empty());
  const std::vector<std::string> descriptor = SplitLines(sort->descriptor);
  ASSERT_EQ(descriptor.size(), 5u);
  EXPECT_EQ(descriptor[0], "1");
  EXPECT_EQ(descriptor[1], "26");
  EXPECT_EQ(descriptor[3], std::to_string(width));
  EXPECT_EQ(descriptor[4], std::to_string(bkname));
  const std::vector<std::string> records = SplitLines(sort->data);
  ASSERT_EQ(records.size(), 3u);
  for (const std::string& record : records) EXPECT_EQ(record.size(), static_cast<std::size_t>(26 + width));
  EXPECT_EQ(records[1].substr(0, 3), "01,");
  EXPECT_EQ(records[1].substr(26, 4), "Abel");
  EXPECT_EQ(records[1].substr(15, 11), "00000000000");  // no position record in read mode 0

  // Released, the run has taken its work files with it; the index file stays.
  keep.reset();
  for (const char* extension : {".$DS", ".$TM", ".$TI", ".$TO", ".$DI", ".$DO"})
    EXPECT_FALSE(Exists(base + extension)) << extension;
  ASSERT_TRUE(Exists(descriptor[2] + "." + std::to_string(bkname)));

  EventLog listLog;
  auto* list = new LoggingRun(listLog);
  loop = new QVTDBLoop;
  auto params = std::make_unique<ReportParams>();
  params->orderField = bkname;
  list->SetApp(app.get());
  list->SetParams(std::move(params));
  list->SetLoop(loop);
  loop->SetParams(list->Params());
  loop->SetRunObject(QVTLoopControlWnd::Share(list));
  ASSERT_EQ(list->PrepareRun(), 1);
  ASSERT_EQ(loop->Prepare(app.get()), 1);
  ASSERT_NE(loop->SortField(), 0);
  list->StartLoopThread();
  ASSERT_TRUE(listLog.WaitFor("close"));
  CQVTLoop::WaitForAllEnded();
  EXPECT_EQ(listLog.Records(), (std::vector<std::string>{"002", "003", "001"}));
}

TEST_P(SortRunTest, WriteMode2WritesOneLinePerPositionWithItsOwnLink) {
  WriteNamed("001", "Zander", 3);
  WriteNamed("002", "Abel", 1);
  auto params = std::make_unique<ReportParams>();
  params->writeMode = 2;
  TestSortRun* sort = RunSort({{}, {FieldNumber("bkname"), 0, 0, "", 0, 0}}, 1, true, std::move(params));
  const std::vector<std::string> records = SplitLines(sort->data);
  ASSERT_EQ(records.size(), 4u);
  std::vector<std::string> links;
  for (const std::string& record : records) {
    EXPECT_NE(record.substr(15, 11), "00000000000");
    links.push_back(record.substr(15, 11));
  }
  std::sort(links.begin(), links.end());
  EXPECT_EQ(std::unique(links.begin(), links.end()), links.end());
}

TEST_P(SortRunTest, WithoutSortFieldsTheDescriptorIsEmptyAndTheRunAborts) {
  WriteNamed("001", "Zander");
  WriteNamed("002", "Abel");
  TestSortRun* sort = RunSort({{}}, 0);
  EXPECT_EQ(sort->descriptor, "");
  EXPECT_EQ(sort->data, "");
  const std::vector<std::string> entries = log.Entries();
  EXPECT_NE(std::find(entries.begin(), entries.end(), std::to_string(kEventLoopAborted)), entries.end());
}

TEST_P(SortRunTest, AFailingSortIsShownAndTheRunStillEnds) {
  RecordingMaskUi ui;
  WriteNamed("001", "Zander");
  // A field number of no field: its width 0 makes a key the sort refuses.
  TestSortRun* sort = RunSort({{}, {9999, 0, 0, "", 0, 0}}, 1);
  EXPECT_FALSE(sort->base.empty());
  const std::vector<std::string> shown = ui.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::string(kSortFailedText) + "SORT 2 - Fehler beim Verarbeiten .DSC - Datei");
}

// A sort killed while it wrote its work files leaves them with its mark unheld; the next
// sort deletes them, says so, and sorts as ever. A live sort's files are not touched.
TEST_P(SortRunTest, TheNextSortDeletesTheWorkFilesOfAKilledSort) {
  RecordingMaskUi ui;
  WriteNamed("001", "Zander");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // a sort that has begun its work files, then is killed
    const std::string base = std::string(MakeTemp(".$DS"));
    const std::string stem = base.substr(0, base.size() - 4);
    platform::LiveMark mark;
    const bool marked = qvtsort::MarkSortFiles(stem, &mark) &&
                        platform::ReplaceFileContents(stem + ".$TM", std::string(5000, 's')).ok();
    const std::string answer = (marked ? "y" : "n") + stem;
    (void)!::write(ready[1], answer.data(), answer.size());
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char buffer[4096];
  const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
  ::close(ready[0]);
  ASSERT_GT(got, 1);
  ASSERT_EQ(buffer[0], 'y');
  const std::string killed(buffer + 1, static_cast<std::size_t>(got - 1));
  platform::LiveMark live;  // a sort of this process that still runs
  const std::string liveBase = killed + "X";
  ASSERT_TRUE(qvtsort::MarkSortFiles(liveBase, &live));
  ASSERT_TRUE(platform::ReplaceFileContents(liveBase + ".$TM", "lebt").ok());
  ::kill(child, SIGKILL);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ASSERT_TRUE(Exists(killed + ".$TM"));

  TestSortRun* sort = RunSort({{}, {FieldNumber("bkname"), 0, 0, "", 0, 0}}, 1);
  EXPECT_EQ(SplitLines(sort->data).size(), 1u);
  for (const char* extension : {".$DS", ".$TM", ".$LK"})
    EXPECT_FALSE(Exists(killed + extension)) << extension;
  EXPECT_TRUE(Exists(liveBase + ".$TM"));
  const std::vector<std::string> shown = ui.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::string(kLeftoversRemovedText) + "1");
  (void)live.Clear();
  qvtsort::RemoveSortFiles(liveBase);
}

INSTANTIATE_TEST_SUITE_P(Modes, SortRunTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
}  // namespace runtest
