// The call-backs through which info lists and other maintenances report to the
// maintenance, and the field controls' clicks and the window's function tabs, in the caller's thread: they only
// store, switch the key entry shown and post requests; the work runs on the worker.
#include <memory>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/lines/verw_lines.h"
#include "Qvt/app/maintenance/lookups/maintenance_lookups.h"
#include "Qvt/app/maintenance/lookups/record_link_reads.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/record_codes.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_data.h"

namespace {


}  // namespace

std::optional<intptr_t> MaintenanceLookups::Call(int code, void* first, void* second) {
  if (code == kEventRecordReady) {  // first: a new 64-bit link, freed here
    std::unique_ptr<std::int64_t> link(static_cast<std::int64_t*>(first));
    if (link != nullptr) context_.PushRecordLink(*link);
    return 1;
  }
  if (code == verwlines::kMaintainTextFile || code == verwlines::kMaintainSecondFile) {
    // A maintenance the lines started has ended (second: that maintenance, let go now):
    // the text table's record becomes text lines, the second line file's the line being
    // keyed; without a record the line mode is shown again.
    std::unique_ptr<std::int64_t> link(static_cast<std::int64_t*>(first));
    if (second != nullptr) context_.CalledEnded(static_cast<const QVTApp*>(second));
    if (context_.GetAppMode() != verwmode::kLines) return 1;
    if (code == verwlines::kMaintainTextFile) {
      if (link != nullptr) context_.PostChosenLineRecord(verwreq::kLineTextChosen, *link);
    } else {
      context_.PostRequest(verwreq::kLineSecondChosen, link != nullptr ? 1 : 0,
                        link != nullptr ? static_cast<std::intptr_t>(*link) : 0);
    }
    return 1;
  }
  return std::nullopt;
}

void MaintenanceLookups::OnFunctionTab(int kind, int function) {
  // The tab already shown restarts nothing.
  if (kind != context_.AppKind() || function != context_.FunctionNumber())
    context_.PostRequest(verwreq::kRestart, kind, function);
}

void MaintenanceLookups::OnFieldClicked(DBFieldBase& field) {
  const std::int32_t mode = context_.GetAppMode();
  if (mode != verwmode::kKeyEntry && mode != verwmode::kKeyEditor) return;
  const std::int32_t n = context_.KeyPathOfField(&field);
  if (n > 0 && n != record_.keyNumber) {
    record_.keyNumber = n;
    context_.ShowKeyEntry(n);
  }
}

void MaintenanceLookups::TakeChosenRecord(std::unique_ptr<std::int64_t> link) {
  const std::int32_t mode = context_.GetAppMode();
  if (mode == verwmode::kLoadLines) {
    // The key editor of a take-over ended; its document is read on the worker.
    context_.PostRequest(verwreq::kTakeOverLines, link != nullptr ? 1 : 0,
                      link != nullptr ? static_cast<std::intptr_t>(*link) : 0);
  } else if (link != nullptr) {
    if (mode == verwmode::kKeyEntry || mode == verwmode::kKeyEditor) {
      QVTMask* mask = record_.keyMask != nullptr ? record_.keyMask : context_.MainMask();
      if (mask != nullptr &&
          verwlinks::ReadByLink(*mask, *link, record_.keyNumberInMask > 0 ? record_.keyNumberInMask : 1)) {
        context_.PostKeyCommand(shellcmd::kEnter);
      }
    } else if (mode == verwmode::kLines) {
      context_.PostChosenLineRecord(verwreq::kLineArticleChosen, *link);  // keyed as the line's key
    } else if (context_.IsEditMode()) {
      TakeSelectedRecord(*link);
    } else {
      context_.PushRecordLink(*link);  // a waiting script finds it (DVAppVerwGet)
    }
  }
  context_.ReleaseWaiter(shellcmd::kOk);
}

void MaintenanceLookups::TakeSelectedRecord(std::int64_t link) {
  FieldControl* control = context_.FocusControl();
  if (control == nullptr) return;
  auto* item = pages_.ControlItem(control);
  CPrintData* data = item != nullptr ? item->IsCPrintData() : nullptr;
  if (data == nullptr) return;
  CPrintData* served = data->Link().GetCoField() != nullptr ? data->Link().GetCoField() : data;
  auto* field = dynamic_cast<DField*>(served->Binding().GetLinkedField());
  auto* file = field != nullptr ? MaskOfFace(field->GetFp()) : nullptr;
  if (file == nullptr || !verwlinks::ReadByLink(*file, link, 1)) return;  // gone meanwhile: ignored
  verwlinks::WriteCurrentKey(*file, field, lookupKey_);
  pages_.OnControl(control, [](FieldControl& bound) { bound.Refresh(true); });
  context_.OnFieldChanged(field, true);
  pages_.OnControl(control, [](FieldControl& shown) { shown.SaveValue(); });
  pages_.UpdateControls(false);
}
