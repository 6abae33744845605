// The record maintenance's commands: the dispatch by mode, the commands shared by the
// entry modes (fields and pages), the function-key lists, the worker's requests and the
// call-back codes of field controls and started maintenances.
#include <cassert>
#include <memory>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtdb/tables/store_unit.h"

namespace {


}  // namespace

// ---- commands ----

bool QVTVerw::OnFunctionKey(int /*window*/, int command) {
  using namespace verwmode;
  // The record's state is only ever set by the maintenance's own parts.
  assert(record_.status >= 0 && record_.status <= 3);
  const std::int32_t mode = State().Mode();
  int answer = 0;
  switch (mode) {
    case kKeyEntry: answer = keyEntry_->OnCommand(command); break;
    case kDataEntry: answer = records_.OnEditCommand(command); break;
    case kChange: answer = records_.OnChangeCommand(command); break;
    case kDocument: answer = documents_.OnDocumentCommand(command); break;
    case kDocumentClose: answer = documents_.OnDocumentCloseCommand(command); break;
    case kScriptEntry: answer = records_.OnScriptEntryCommand(command); break;
    case kPresets: answer = presets_.OnCommand(command); break;
    case kKeyEditor: answer = lookups_.OnKeyEditorCommand(command); break;
    case kLines: answer = lines_.OnLineCommand(command); break;
    case kLineField: answer = lines_.OnLineFieldCommand(command); break;
    case kTextLine: answer = lines_.OnTextLineCommand(command); break;
    case kLoadLines: answer = documents_.OnLoadCommand(command); break;
    case kLineMenu: answer = lines_.OnLineMenuCommand(command); break;
    case kPlaceholders: answer = lines_.OnPlaceholderCommand(command); break;
    case kReserved: answer = 0; break;  // a mode without commands of its own
    default: return false;  // 0, 13 to 15, 19, 20: no handler
  }
  if (mode >= kLines && mode <= kReserved)
    if (AppWindowLink* window = GetAppWindow()) window->PostRedraw();
  return answer != 0;
}

// ---- the window's questions ----

void QVTVerw::WindowQuestions::GetLineOrigin(int row, CPoint& point) const {
  point = LineRowOrigin(verw_.ScreenMask().Document(), verw_.lines_.LineRowsShown(), row);
}

bool QVTVerw::WindowQuestions::OnWindowCommand(int command, int /*data*/) {
  switch (command) {
    case 139:
    case 142:
    case 198:
    case 201:
    case 202:
    case 203:
      verw_.lines_.EndLineMenu(command);
      break;
    default:
      break;
  }
  return true;
}

CString QVTVerw::WindowQuestions::GetCaption() {
  MaintenanceWindow* window = verw_.Window();
  return window != nullptr ? window->BaseTitle() : CString();
}

bool QVTVerw::WindowQuestions::IsChanged() const {
  if (AppWindowQuestions::IsChanged()) return true;
  if (MaintenanceWindow* window = verw_.Window())
    verw_.Pages().StoreControl(window->FocusControl(), 0);
  return AppWindowQuestions::IsChanged();
}

int QVTVerw::WindowQuestions::CanPrint() {
  const std::int32_t mode = verw_.State().Mode();
  if (mode == verwmode::kKeyEntry && verw_.record_.status == 2) return 6;
  if (mode >= 1 && mode <= 7) return 6;
  if (mode == verwmode::kLines) return -1;
  return 7;
}

void QVTVerw::WindowQuestions::PrintCurrent(bool preview) {
  verw_.Links().PostRequest(kRequestRunAlways, verwreq::kCommand, 0, preview ? shellcmd::kPrintPreview : shellcmd::kPrint);
}

// ---- requests ----

void QVTVerw::Requests::OnThreadRequest(int type, int a, std::intptr_t data) {
  RunWorkerJob([this, type, a, data] { Serve(type, a, data); });
}

void QVTVerw::Requests::Serve(int type, int a, std::intptr_t data) {
  MaintenanceLines& lines = verw_.lines_;
  RecordEntry& records = verw_.records_;
  switch (type) {
    case verwreq::kRestart:
      verw_.RestartEntry(a, static_cast<int>(data));
      break;
    case verwreq::kWindowCommand:
      if (AppWindowLink* link = verw_.GetAppWindow())
        link->PostKeyCommand(static_cast<int>(data));
      break;
    case verwreq::kTextLines:
    case verwreq::kLineText: {
      const std::unique_ptr<CString> text = lines.TakeText(data);
      if (text != nullptr && type == verwreq::kTextLines) verw_.Seams().InsertTextLines(*text);
      if (text != nullptr && type == verwreq::kLineText) lines.TakeLineText(*text);
      break;
    }
    case verwreq::kCommand:
      verw_.OnFunctionKey(a, static_cast<int>(data));
      break;
    case verwreq::kEditLineField:
      // The field of the line window's column data; without the line editing nothing is
      // keyed.
      if (lines.LineEditor() != nullptr) lines.OnLineRequest(type, a, data);
      break;
    case verwreq::kCurrentLine:
    case verwreq::kLineVariables:
    case verwreq::kLineArticleChosen:
    case verwreq::kLineTextChosen:
    case verwreq::kLineSecondChosen:
      lines.OnLineRequest(type, a, data);
      break;
    case verwreq::kRereadForChange:
      records.ReadAgainForChange();
      records.LockForChange();
      verw_.Pages().UpdateControls(true);
      break;
    case verwreq::kTakeOverLines:
      verw_.documents_.OnTakeOverRequest(a != 0, static_cast<std::int64_t>(data));
      break;
    case verwreq::kStoreCommitted:
      records.ReadShownAgain();
      break;
    default:
      break;
  }
}

void QVTVerw::Requests::RunWorkerJob(const WorkerJob& job) {
  MaintenanceWindow* window = verw_.Window();
  if (window != nullptr) window->BeginRequest();
  job();
  if (window != nullptr) window->EndRequest();
  if (verw_.GetAppWindow() != nullptr) verw_.Links().FlushControlRefresh();
}

// ---- call-back ----

void QVTVerw::WindowReports::OnFieldClicked(DField& field) { verw_.lookups_.OnFieldClicked(field); }

void QVTVerw::WindowReports::OnFunctionTab(int kind, int function) { verw_.lookups_.OnFunctionTab(kind, function); }

void QVTVerw::WindowReports::OnButton(CPrintItem& item, bool infoBox) {
  if (infoBox)
    if (MaintenanceWindow* window = verw_.Window()) verw_.Pages().StoreControl(window->FocusControl(), shellcmd::kTab);
  // The field the button or box serves: its linked control item's, or its own.
  CPrintData* data = item.IsCPrintData();
  CPrintData* served = data != nullptr && data->Link().GetCoField() != nullptr ? data->Link().GetCoField() : data;
  if (served != nullptr && served->Binding().GetLinkedField() != nullptr) verw_.Pages().FocusField(served->Binding().GetLinkedField());
  // The button's script or the box's list runs on the worker.
  CPrintItem* pressed = &item;
  MaintenanceLookups& lookups = verw_.lookups_;
  if (infoBox)
    verw_.Links().PostWork(kRequestRunAlways, [&lookups, pressed] { lookups.OnInfoBox(pressed); });
  else
    verw_.Links().PostWork(kRequestRunAlways, [&lookups, pressed] { lookups.OnButton(pressed); });
}

intptr_t QVTVerw::OnIdle() {
  // A store committed since the last offer may have changed the record shown in key
  // entry: the worker reads it again (and checks the mode again).
  if (const std::uint64_t stores = qvtdb::StoreUnit::CommittedStores(); stores != storesSeen_) {
    storesSeen_ = stores;
    if (State().Mode() == verwmode::kKeyEntry) Links().PostRequest(kRequestRunAlways, verwreq::kStoreCommitted, 0, 0);
  }
  // The idle offer carries out the refreshes the worker deferred while it was busy.
  if (!Closing().IsConfirmed()) {
    AppWindowLink* window = Links().Window();
    if (window != nullptr && window->IsMaskWindow() && window->FlushDeferredRefreshes()) return 1;
  }
  return QVTApp::OnIdle();
}

intptr_t QVTVerw::Call(int code, void* first, void* second) {
  switch (code) {
    case shellcmd::kOk: {
      // A maintenance this one started has ended; the record link is this one's now.
      if (second != nullptr) contexts_.lookups.CalledEnded(static_cast<const QVTApp*>(second));
      lookups_.TakeChosenRecord(std::unique_ptr<std::int64_t>(static_cast<std::int64_t*>(first)));
      return 1;
    }
    case shellcmd::kEscape:
      if (second != nullptr) contexts_.lookups.CalledEnded(static_cast<const QVTApp*>(second));
      if (caller_.HasWaiter()) {
        caller_.ReleaseWaiter(shellcmd::kEscape);
        return 1;
      }
      return QVTApp::Call(code, first, second);
    default:
      if (const std::optional<intptr_t> answer = lookups_.Call(code, first, second)) return *answer;
      return QVTApp::Call(code, first, second);
  }
}
