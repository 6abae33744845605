/*
 * Keeps a script's list parameters until Run, which reaches RunOnGuiThread directly or through the
 * main window's task runner. There they become an InfoListRequest, SetupInfoList fills the source
 * from it, and a local CFinfoDlg runs modally. The atomic running_ holds that dialog's address
 * during DoModal, and Call reads it to forward codes to the dialog's feed.
 */
#include "Qvt/windows/reports/script_info_list.h"

#include <filesystem>
#include <utility>

#include "Qvt/windows/reports/info_list_setup.h"
#include "Qvt/windows/reports/info_list_window.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/native_path.h"
#include "platform/window/gui_thread.h"

DVAppFinfoDlg::DVAppFinfoDlg(QWidget* parent, std::string table, std::optional<std::string> startKey,
                             int keyPath, std::optional<std::string> endKey, CallMeBack* owner,
                             std::string tempText)
    : parent_(parent),
      table_(std::move(table)),
      startKey_(std::move(startKey)),
      keyPath_(keyPath),
      endKey_(std::move(endKey)),
      owner_(owner),
      tempText_(std::move(tempText)) {}

DVAppFinfoDlg::~DVAppFinfoDlg() = default;

std::string DVAppFinfoDlg::SetBrowseName(QVTBaseApp& ownerApp, const std::string& name) {
  const std::string fileName = name + ".br";
  try {
    SString plain(fileName.c_str());
    const SString found = ownerApp.FindUserFormular(plain);
    std::string native;
    std::error_code error;
    // The error_code overload makes a missing file answer false; the throwing one would raise
    // filesystem_error, which the QVTError handler does not catch.
    if (found.Len() > 0 && platform::NativePath(found.GetData(), &native).ok() &&
        std::filesystem::is_regular_file(native, error)) {
      browseName_ = fileName;
    }
  } catch (const QVTError&) {
    // A name that leaves the form folders: the list keeps its document.
  }
  // A refused name keeps the earlier choice: after "kunden" was taken, "fehlt" still returns
  // "kunden.br".
  return browseName_;
}

int DVAppFinfoDlg::Run() {
  if (qvtwin::IsGuiThread()) return RunOnGuiThread();
  GuiTaskRunner* main = MainTaskRunner();
  return main != nullptr ? main->RunModal(*this) : 0;
}

int DVAppFinfoDlg::RunOnGuiThread() {
  if (running_.load() != nullptr) return 0;  // one list at a time per handle
  InfoListRequest request;
  request.table = table_;
  request.startKey = startKey_;
  request.endKey = endKey_;
  request.keyPath = keyPath_;
  request.browseName = browseName_;
  request.tempText = tempText_;
  request.multipleSelection = true;
  CFinfoDlg::Source source;
  if (!SetupInfoList(request, source)) return 0;
  CFinfoDlg list(owner_, parent_);
  list.SetMultipleSelection(true);
  list.SetSource(std::move(source));
  running_.store(&list);
  const int result = list.DoModal();
  // The list is a local, so its address must be cleared before returning, or a later Call would
  // use a destroyed dialog.
  running_.store(nullptr);
  // A cancelled list answers 0, just like a failed setup.
  return result == CFinfoDlg::kResultChosen ? 1 : 0;
}

std::intptr_t DVAppFinfoDlg::Call(int code, void* a, void* b) {
  CFinfoDlg* list = running_.load();
  if (list == nullptr || list->Feed() == nullptr) return 0;
  return list->Feed()->Call(code, a, b);
}
