// The answers the maintenance's context adapters share.
#include "Qvt/app/qvt_verw_context_answers.h"

#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace verwanswers {

FieldControl* FocusControl(QVTVerw& verw) {
  MaintenanceWindow* window = verw.Window();
  return window != nullptr ? window->FocusControl() : nullptr;
}

CallMeBack* MessageParent(QVTVerw& verw) { return verw.BaseWindow(); }

void Refuse() {
  if (RunningAppShell* shell = GetRunningAppShell()) shell->Beep();
}

void ShowNumbered(int n, const CString& argument) {
  if (RunningAppShell* shell = GetRunningAppShell()) shell->ShowNumberedMessage(n, argument);
}

void ShowPage(QVTVerw& verw, int page) {
  if (AppWindowLink* link = verw.GetAppWindow()) link->ShowPage(page);
}

void Recalc(QVTVerw& verw, QVTMask* mask) { verw.Positions().Recalc(mask, nullptr); }

CString MaskName(QVTVerw& verw, QVTMask* mask) {
  const AppFiles& files = verw.Files();
  for (std::int32_t place = 1; place <= files.PlaceCount(); ++place) {
    if (files.MaskAt(place) != mask || mask == nullptr) continue;
    const CString& alias = files.Alias(place);
    if (!alias.empty()) return alias;
    break;
  }
  return mask != nullptr ? CString(mask->GetTitle()) : CString();
}

void PrintRecordForm(QVTVerw& verw, bool preview) {
  // Without a job the print takes the job of sub-job 33 itself and outputs the record as a
  // screen page; handing that job over would print it as a job of its own, which outputs
  // none of the form's record groups.
  if (RunningAppShell* shell = GetRunningAppShell()) shell->PrintRecordForm(verw, nullptr, preview);
}

DField* AppSymbol(QVTVerw& verw, const char* symbol) {
  std::int32_t place = 0;
  std::int32_t index = 0;
  return verw.Files().FindAppSymbol(symbol, 0, &place, &index);
}

bool RunInfoList(QVTVerw& verw, const InfoListLookup& lookup) {
  const InfoListRunner runner = GetInfoListRunner();
  return runner != nullptr && runner(verw, lookup);
}

void RestartFunction(QVTVerw& verw) { verw.RestartEntry(verw.Mode(), verw.State().Function()); }

void PostRequest(QVTVerw& verw, int type, int a, std::intptr_t data) {
  verw.Links().PostRequest(kRequestRunAlways, type, a, data);
}

}  // namespace verwanswers
