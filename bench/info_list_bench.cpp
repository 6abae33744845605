// Filling an info list beside a bare read, over the document heads of the demo's
// application, in one run:
//   list   an info list's feed over its own record run: the loop thread reads in key order
//          and each record becomes a row of three cells with its own key copy and record
//          link, until 10,000 rows are held and the run pauses
//          (timed to the last row; the time until the run waits is printed too)
//   read   the mask reads the same 10,000 heads in key order on the calling thread and
//          takes the same three field texts
// The times and the ratio list / read are printed (aim: at most 3).
// Usage: info_list_bench [folder] [records]   (defaults: a new folder in the system's
// temporary one, 200000 records)
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include "bench/demo_document_table.h"
#include "bench/table_bench_folder.h"
#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/windows/reports/info_list_feed.h"
#include "Qvt/windows/reports/info_list_paging.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"

namespace {

using tablebench::Clock;
using tablebench::SecondsSince;
using tablebench::UsePaths;

constexpr int kRows = infolist::kMaxRows;

std::string Text(QVTMask& mask, int field) {
  const char* text = mask.FieldFace().FieldAt(field)->GetData();
  return text != nullptr ? text : "";
}

// The run's end reaches the bench through its close.
class BenchRun : public QVTLoopControlWnd {
 public:
  void OnCloseRun() override {
    QVTLoopControlWnd::OnCloseRun();
    std::lock_guard<std::mutex> lock(*mutex);
    *closed = true;
    done->notify_all();
  }
  std::mutex* mutex = nullptr;
  std::condition_variable* done = nullptr;
  bool* closed = nullptr;
};

struct Fill {
  double rows = -1;    // seconds from the start to the last row added
  double paused = -1;  // seconds from the start until the run waits
};

// One list filled to kRows rows.
Fill FillOnce(QVTBaseApp& app) {
  std::mutex mutex;
  std::condition_variable done;
  bool closed = false;
  bool full = false;
  auto* run = new BenchRun;
  run->mutex = &mutex;
  run->done = &done;
  run->closed = &closed;
  auto* loop = new QVTDBLoop;
  QVTMask& mask = *app.Files().MaskAt(1);
  run->SetApp(&app);
  run->SetParams(std::make_unique<ReportParams>());
  run->SetLoop(loop);
  loop->SetParams(run->Params());
  loop->SetRunObject(QVTLoopControlWnd::Share(run));
  run->PrepareRun();
  loop->SetSource(&app, &mask, 1);
  loop->KeyRangeFromText("", nullptr);
  InfoListFeed::Hooks hooks;
  hooks.cells = [&mask]() -> std::optional<InfoListFeed::Row> {
    return InfoListFeed::Row{Text(mask, 1), Text(mask, 2), Text(mask, 3)};
  };
  hooks.row_added = [&](int row) {
    if (row + 1 < kRows) return;
    std::lock_guard<std::mutex> lock(mutex);
    full = true;
    done.notify_all();
  };
  // Without run services the feed's rows are added on the loop thread.
  InfoListFeed feed(*loop, *run, mask, 1, kRows, std::move(hooks));
  run->SetParent(&feed);
  const Clock::time_point start = Clock::now();
  run->StartLoopThread();
  {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return full || closed; });
  }
  Fill fill;
  fill.rows = SecondsSince(start);
  while (!loop->IsWaiting() && !closed) std::this_thread::yield();
  fill.paused = SecondsSince(start);
  const bool filled = feed.RowCount() == kRows;
  run->FinishLoop();
  {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return closed; });
  }
  CQVTLoop::WaitForAllEnded();
  return filled ? fill : Fill{};
}

int Run(const std::filesystem::path& folder, int count) {
  QVTBaseApp app;
  if (!tablebench::OpenFilledDemoDocuments(folder, count, app)) return 1;
  QVTMask* main = app.Files().MaskAt(1);

  // Each side runs seven times in turn after one round that warms up; the best time counts
  // (the machine is shared).
  double read = 1e30;
  double list = 1e30;
  double paused = 1e30;
  for (int round = 0; round <= 7; ++round) {
    Clock::time_point start = Clock::now();
    std::vector<std::vector<std::string>> rows;
    rows.reserve(kRows);
    for (int result = main->Read(1, "", 0, true); result == 0 && static_cast<int>(rows.size()) < kRows;
         result = main->ReadNext())
      rows.push_back({Text(*main, 1), Text(*main, 2), Text(*main, 3)});
    const double readTime = SecondsSince(start);
    if (static_cast<int>(rows.size()) != std::min(kRows, count)) return 2;
    const Fill filled = FillOnce(app);
    if (filled.rows < 0) return 3;
    if (round == 0) continue;
    read = std::min(read, readTime);
    list = std::min(list, filled.rows);
    paused = std::min(paused, filled.paused);
  }

  std::printf("records in table   %d\n", count);
  std::printf("rows               %d\n", kRows);
  std::printf("list  (info list)  %8.3f ms\n", list * 1e3);
  std::printf("list paused after  %8.3f ms\n", paused * 1e3);
  std::printf("read  (bare mask)  %8.3f ms\n", read * 1e3);
  std::printf("ratio list / read  %8.2f\n", list / read);
  return 0;
}

}  // namespace
int main(int argc, char** argv) {
  return tablebench::RunInFolder(argc, argv, "info_list_bench", 200000, Run);
}
