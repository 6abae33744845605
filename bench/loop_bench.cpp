// A record run over the document heads of the demo's application beside a bare key-order
// scan of the same mask, in one run:
//   run    the loop thread reads every head in key order; every record is accepted and
//          the work per record does nothing but go on (the default OnRecord)
//   scan   the mask reads the same heads in key order on the calling thread
// The per-record costs and the ratio run / scan are printed (aim: at most 2).
// Usage: loop_bench [folder] [records]   (defaults: a new folder in the system's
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
#include <ctime>
#include <unistd.h>

#include "bench/demo_document_table.h"
#include "bench/table_bench_folder.h"
#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/run_services.h"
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

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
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

// One record run over the application's main mask, to its end.
int RunOnce(QVTBaseApp& app) {
  std::mutex mutex;
  std::condition_variable done;
  bool closed = false;
  auto* run = new BenchRun;
  run->mutex = &mutex;
  run->done = &done;
  run->closed = &closed;
  auto* loop = new QVTDBLoop;
  run->SetApp(&app);
  run->SetParams(std::make_unique<ReportParams>());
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

int Run(const std::filesystem::path& folder, int count) {
  QVTBaseApp app;
  if (!tablebench::OpenFilledDemoDocuments(folder, count, app)) return 1;
  QVTMask* main = app.Files().MaskAt(1);

  // Each side runs five times, taking turns; the best time counts (the machine is shared,
  // and the processor time varies less with the others' work than the elapsed one: the
  // calling thread sleeps while the run's thread works, so the process's processor time is
  // the run's).
  double scan = 1e30;
  double loopTime = 1e30;
  double scanCpu = 1e30;
  double loopCpu = 1e30;
  for (int round = 0; round < 5; ++round) {
    // The bare scan: the mask in key order on this thread.
    Clock::time_point start = Clock::now();
    double cpu = ProcessCpuSeconds();
    int scanned = 0;
    for (int result = main->Read(1, "", 0, true); result == 0; result = main->ReadNext()) ++scanned;
    scan = std::min(scan, SecondsSince(start));
    scanCpu = std::min(scanCpu, ProcessCpuSeconds() - cpu);
    if (scanned != count) return 2;
    start = Clock::now();
    cpu = ProcessCpuSeconds();
    if (RunOnce(app) != 0) return 3;
    loopTime = std::min(loopTime, SecondsSince(start));
    loopCpu = std::min(loopCpu, ProcessCpuSeconds() - cpu);
  }

  std::printf("records            %d\n", count);
  std::printf("run   (loop)       %8.3f us/record  (processor %8.3f us/record)\n",
              loopTime * 1e6 / count, loopCpu * 1e6 / count);
  std::printf("scan  (bare mask)  %8.3f us/record  (processor %8.3f us/record)\n",
              scan * 1e6 / count, scanCpu * 1e6 / count);
  std::printf("ratio run / scan   %8.2f            (processor %8.2f)\n", loopTime / scan,
              loopCpu / scanCpu);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tablebench::RunInFolder(argc, argv, "loop_bench", 200000, Run);
}
