/*
 * Opens a table's application through the installed opener, builds a record run with its loop over
 * the application's mask and passes both to a list window, which RunInfoList shows modally. The
 * source is filled only after every step that can answer false, so a refused setup leaves it as it
 * was. The release callback travels with the source: from then on the window's destructor gives
 * the application back.
 */
#include "Qvt/windows/reports/info_list_setup.h"

#include <memory>
#include <utility>

#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/windows/reports/info_list_entry.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "platform/base/hook_registry.h"

namespace {

struct InfoListAppOpenerHook {
  using Value = InfoListAppOpener;
  static constexpr char kName[] = "qvt.info_list_app_opener";
};

InfoListAppOpener Opener() { return platform::ProgramHooks().Get<InfoListAppOpenerHook>(); }

}  // namespace

void SetInfoListAppOpener(InfoListAppOpener opener) {
  platform::ProgramHooks().Install<InfoListAppOpenerHook>(std::move(opener));
}

bool SetupInfoList(const InfoListRequest& request, CFinfoDlg::Source& source) {
  const InfoListAppOpener opener = Opener();
  if (!opener || request.table.empty()) return false;
  const InfoListEntry listEntry = FindInfoListEntry(request.table);
  AppRecord entry;
  entry.job = 1;
  entry.subJob = 1;
  entry.appName = request.table;
  entry.program = request.table + ".ms";
  entry.fileName = request.table + ".DB";
  entry.group = std::to_string(listEntry.group);
  std::optional<InfoListApp> opened = opener(entry);
  if (!opened || opened->app == nullptr) return false;
  QVTBaseApp* app = opened->app;
  QVTMask* mask = app->Files().MaskAt(1);
  if (mask == nullptr) {
    // The application is already open, and no window exists yet whose destructor would give it
    // back, so it is released here.
    if (opened->release) opened->release();
    return false;
  }

  auto* run = new QVTLoopControlWnd;
  auto* loop = new QVTDBLoop;
  run->SetApp(app);
  run->SetProgram(opened->program);
  run->SetParams(std::make_unique<ReportParams>());
  run->SetLoop(loop);
  loop->SetParams(run->Params());
  loop->SetRunObject(QVTLoopControlWnd::Share(run));
  loop->SetRequestTarget(opened->requests);
  run->PrepareRun();
  loop->SetSource(app, mask, request.keyPath);
  // Without a start key the list starts at the table's start.
  const std::string low = request.startKey.value_or(std::string());
  // A missing start key becomes an empty text, a missing end key a null pointer, so the two open
  // ends reach the loop in different forms.
  loop->KeyRangeFromText(low.c_str(), request.endKey ? request.endKey->c_str() : nullptr);

  source.loop = loop;
  source.run = run;
  source.mask = mask;
  source.keyPath = request.keyPath;
  source.app = app;
  source.browseName = request.browseName;
  source.tempText = request.tempText;
  // An equal level is not enough: user level 5 against entry level 5 gives no Format button, 6
  // against 5 does.
  source.formatAllowed = FormatAllowed(app->UserLevel(), listEntry);
  source.contextJobs = std::move(opened->contextJobs);
  source.runJobByKey = std::move(opened->runJobByKey);
  source.runOnRecord = std::move(opened->runOnRecord);
  source.executeMenuJob = std::move(opened->executeMenuJob);
  source.release = std::move(opened->release);
  source.program = opened->program;
  return true;
}

int RunInfoList(const InfoListRequest& request, CallMeBack* owner, QWidget* parent) {
  CFinfoDlg::Source source;
  if (!SetupInfoList(request, source)) return 0;
  CFinfoDlg list(owner, parent);
  list.SetMultipleSelection(request.multipleSelection);
  // From here the window holds the release callback, which runs when list goes out of scope, after
  // DoModal has given its result.
  list.SetSource(std::move(source));
  return list.DoModal();
}
