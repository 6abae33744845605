// Taking the lines of another document over into the document being edited: mode 12,
// where the user picks the other document in the key editor of the document table, and
// the silent take-over of scripts (DVAppBelegLoad) from the maintenance they created.
//
// The chosen document is read through a head mask of its own: the key editor that chose
// it is closing when it reports, and the document being edited keeps the main mask.
#include <cassert>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Qvt/app/document_operations.h"
#include "Qvt/app/maintenance/documents/maintenance_documents.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/app/app_parameters.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtappl/mask/mask_job_fields.h"

namespace {

constexpr std::int32_t kHookTakeOverCheck = 7;
constexpr std::int32_t kHookTakeOverWrite = 8;
constexpr std::int32_t kHookTakeOverFinish = 9;
constexpr std::int32_t kHookAutoPositions = 37;
constexpr int kMessageOtherFunction = 54;
constexpr int kMessageNotOnNewLine = 25;
constexpr int kMessageTakeOverFull = 26;
constexpr long kKindOfOneFunction = 0x10;  // of "pabelegart"

// Puts a system field back when the take-over ends, however it ends.
class SystemValueKept {
 public:
  SystemValueKept(CString symbol, CString saved, std::function<void(const char*, const CString&)> set)
      : symbol_(std::move(symbol)), saved_(std::move(saved)), set_(std::move(set)) {}
  SystemValueKept(const SystemValueKept&) = delete;
  SystemValueKept& operator=(const SystemValueKept&) = delete;
  ~SystemValueKept() { set_(symbol_.c_str(), saved_); }

 private:
  CString symbol_;
  CString saved_;
  std::function<void(const char*, const CString&)> set_;
};

}  // namespace

// ---- the take-over ----

int MaintenanceDocuments::LoadOtherDocumentLines(QVTMask& otherHead, bool silent) {
  if (!otherHead.IsOpenFile()) return -1;
  return TakeOverLines(otherHead.GetRecordLink(), maskjob::GetJobA(otherHead), silent);
}

int MaintenanceDocuments::TakeOverLines(std::int64_t chain, int otherFunction, bool silent) {
  QVTMask* main = context_.MaskAt(1);
  QVTMask* positions = context_.MaskAt(2);
  if (main == nullptr || positions == nullptr || !positions->Lines().IsValid()) return -1;
  auto set = [this](const char* symbol, const CString& value) { SetSystemValue(symbol, value); };
  SystemValueKept silentKept("__silent", SystemValue("__silent"), set);
  SetSystemValue("__silent", silent ? "1" : "0");
  const long kind = DocParameter("pabelegart");
  if ((kind & kKindOfOneFunction) != 0 && otherFunction != (kind & 0x0F) && otherFunction != context_.FunctionNumber()) {
    if (!silent) context_.ShowNumbered(kMessageOtherFunction, CString());
    return -1;
  }
  // The other document's chain is read through this document's head, put back after.
  const std::int64_t ownLink = main->GetRecordLink();
  struct LinkKept {
    QVTMask& mask;
    std::int64_t link;
    ~LinkKept() { mask.SetRecordLink(link); }
  } linkKept{*main, ownLink};
  main->SetRecordLink(chain);
  if (context_.RunHook(kHookTakeOverCheck) != 0) return shellcmd::kEscape;  // a missing hook refuses
  const int before = positions->Lines().Count();
  const int last = context_.ReadX(before, 1);
  if (last < 0) {
    positions->Lines().SetCount(before);
    if (!silent) context_.ShowNumbered(kMessageTakeOverFull, CString());
    return -1;
  }
  positions->Lines().SetCount(last);
  if (!silent) context_.BookLines(before + 1, false);
  if (context_.AppKind() == verwkind::kOther) otherFunction = 1;
  {
    SystemValueKept nameKept("__qbelegname", SystemValue("__qbelegname"), set);
    SetSystemValue("__qbelegname", parameters_.DocumentFunctionName(otherFunction));
    context_.RunHook(kHookTakeOverWrite);
  }
  main->SetRecordLink(ownLink);
  context_.RunHook(kHookTakeOverFinish);
  if (positions->Lines().Count() > before) positions->Lines().Read(before + 1);
  if (DocParameter("paposcount") != 0 && otherFunction != context_.FunctionNumber()) context_.RunHook(kHookAutoPositions);
  return 0;
}

// ---- mode 12 ----

void MaintenanceDocuments::StartLoadDocument() {
  QVTMask* main = context_.MaskAt(1);
  QVTMask* positions = context_.MaskAt(2);
  PosLineEditor* editor = context_.LineEditor();
  const std::int32_t count = positions != nullptr && positions->Lines().IsValid() ? positions->Lines().Count() : 0;
  const std::int32_t current = editor != nullptr ? editor->CurrentLine() : count + 1;
  const bool onNewLine = current > count;
  if (!onNewLine) context_.ShowNumbered(kMessageNotOnNewLine, CString());
  if (!onNewLine || main == nullptr || context_.StartKeyEditorFor(main->GetTableName(), false) == 0) {
    if (onNewLine) context_.Refuse();
    if (editor != nullptr) editor->EnterLineMode();
    context_.SetAppMode(verwmode::kLines);
    return;
  }
  EnterLoadMode();
}

void MaintenanceDocuments::EnterLoadMode() { context_.SetAppMode(verwmode::kLoadLines); }

int MaintenanceDocuments::OnLoadCommand(int command) {
  assert(context_.GetAppMode() == verwmode::kLoadLines);  // reached only through the dispatch while loading
  // The choice is the key editor's; here every key only beeps, Escape gives up.
  context_.Refuse();
  if (command == shellcmd::kEscape) EndLoadMode(shellcmd::kEscape);
  return 1;
}

void MaintenanceDocuments::OnTakeOverRequest(bool chosen, std::int64_t position) {
  if (context_.GetAppMode() != verwmode::kLoadLines) return;  // given up meanwhile
  QVTMask* main = context_.MaskAt(1);
  if (!chosen || main == nullptr) {
    EndLoadMode(shellcmd::kEscape);
    return;
  }
  int function = 0;
  std::int64_t chain = 0;
  bool read = false;
  try {
    QVTMask head(0, nullptr);
    head.Open(main->GetTableName().c_str(), "", false);
    head.Invalidate();
    read = head.DRead(&position, 0) == 0;
    if (read) {
      function = maskjob::GetJobA(head);
      chain = head.GetRecordLink();
    }
  } catch (const QVTError&) {
    read = false;
  }
  // A document deleted since it was chosen gives nothing.
  if (read) TakeOverLines(chain, function, false);
  EndLoadMode(read ? shellcmd::kOk : shellcmd::kEscape);
}

void MaintenanceDocuments::EndLoadMode(int command) {
  if (command == shellcmd::kOk) {
    QVTMask* positions = context_.MaskAt(2);
    const std::int32_t count = positions != nullptr && positions->Lines().IsValid() ? positions->Lines().Count() : 0;
    if (PosLineEditor* editor = context_.LineEditor()) editor->GoToLine(count + 1);
  }
  // The key editor goes, when it has not gone already.
  context_.ReleaseKeyEditor();
  if (context_.LineEditor() != nullptr) {
    context_.SetAppMode(verwmode::kLines);
    context_.ReturnToLines();  // back in line mode with the lines shown again
    return;
  }
  context_.SetAppMode(verwmode::kLines);
}
