// The global change "add 1" on a number field of the demo's document heads beside the same
// read-lock-change-recalculate-write loop through the mask without the run, in one run:
//   run    GlobAendLoop over every head: lock, add 1, recalculate, write, unlock
//   loop   the mask reads every head in key order on the calling thread and does the same
// The per-record costs and the ratio run / loop are printed (aim: at most 1.5).
// Usage: global_change_bench [folder] [records]   (defaults: a new folder in the system's
// temporary one, 100000 records)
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
#include <unistd.h>

#include "bench/demo_document_table.h"
#include "bench/table_bench_folder.h"
#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/run_services.h"
#include "Qvt/reports/runs/field_change.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtappl/mask/mask_table_keys.h"

namespace {

using tablebench::Clock;
using tablebench::SecondsSince;
using tablebench::UsePaths;

// The run's end reaches the bench through its close.
class BenchRun : public GlobAendLoop {
 public:
  void OnCloseRun() override {
    GlobAendLoop::OnCloseRun();
    std::lock_guard<std::mutex> lock(*mutex);
    *closed = true;
    done->notify_all();
  }
  std::mutex* mutex = nullptr;
  std::condition_variable* done = nullptr;
  bool* closed = nullptr;
};

// One record run over the application's main mask, to its end.
int RunOnce(QVTBaseApp& app, int field) {
  std::mutex mutex;
  std::condition_variable done;
  bool closed = false;
  auto* run = new BenchRun;
  run->mutex = &mutex;
  run->done = &done;
  run->closed = &closed;
  auto* loop = new QVTDBLoop;
  run->SetApp(&app);
  auto params = std::make_unique<ReportParams>();
  params->changes.push_back({"1", kChangeAdd, field, 0});
  run->SetParams(std::move(params));
  run->SetLoop(loop);
  loop->SetParams(run->Params());
  loop->SetRunObject(QVTLoopControlWnd::Share(run));
  run->PrepareRun();
  loop->Prepare(&app);
  run->StartLoopThread();
  {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return closed; });
  }
  CQVTLoop::WaitForAllEnded();
  return 0;
}

// The same work as the run per record, through the mask on this thread.
int ChangeLoop(QVTBaseApp& app, DField& field) {
  QVTMask& main = *app.Files().MaskAt(1);
  int changed = 0;
  const std::string lowest(static_cast<std::size_t>(masktable::GetKeylen(main, 1)), '\0');  // a whole key
  for (int result = main.Read(1, lowest.data(), 0, true); result == 0; result = main.ReadNext()) {
    const std::int64_t link = main.GetCurrent();
    if (main.LoopLock(1) != 0) return -1;
    ApplyFieldChange(field, kChangeAdd, "1", {});
    app.Positions().Recalc(&main, nullptr);
    main.Write();
    main.UnLock(link);
    ++changed;
  }
  return changed;
}

int Run(const std::filesystem::path& folder, int count) {
  QVTBaseApp app;
  if (!tablebench::OpenFilledDemoDocuments(folder, count, app)) return 1;

  std::int32_t place = 0, index = 0;
  DField* field = app.Files().FieldLink("bksumme", &place, &index);
  if (field == nullptr) return 4;
  const int number = app.Files().GetFieldsNumber(field);

  // Each side runs three times; the best time counts (the machine is shared).
  double scan = 1e30;
  double loopTime = 1e30;
  for (int round = 0; round < 3; ++round) {
    Clock::time_point start = Clock::now();
    if (ChangeLoop(app, *field) != count) return 2;
    scan = std::min(scan, SecondsSince(start));
    start = Clock::now();
    if (RunOnce(app, number) != 0) return 3;
    loopTime = std::min(loopTime, SecondsSince(start));
  }

  std::printf("records              %d\n", count);
  std::printf("run   (GlobAendLoop) %8.3f us/record\n", loopTime * 1e6 / count);
  std::printf("loop  (mask only)    %8.3f us/record\n", scan * 1e6 / count);
  std::printf("ratio run / loop     %8.2f\n", loopTime / scan);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tablebench::RunInFolder(argc, argv, "global_change_bench", 100000, Run);
}
