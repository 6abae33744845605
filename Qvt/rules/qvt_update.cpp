/*
 * Loads an update rule, checks that it belongs to the application, and changes records with the
 * functions picked from it. SelectFunctions turns names into items in selection_, and
 * ApplyToRecord runs that list on the current record of mask 1. Selections add up over several
 * calls, since nothing here empties the list.
 */
#include "Qvt/rules/qvt_update.h"


#include "Dvrun/host/mac_macro.h"
#include "Qvt/rules/rule_file.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/user_levels.h"
#include "Qvtappl/tools/tools_string.h"
#include "platform/text/codepage.h"

QVTUpdate::QVTUpdate(const CString& fileName, QVTBaseApp& application)
    : fileName_(fileName), application_(&application) {
  // Set before the load, so the document is already a run-time one while serialize fills it.
  SetDesignerDocument(false);
  if (qvtrules::LoadRuleFile(*this, fileName, nullptr) != qvtrules::RuleLoadResult::kLoaded) {
    throw QVTUpdateError((qvtrules::Ansi("Fehler beim Laden der Änderungsvorschrift ") + fileName).c_str());
  }
  if (GetShortName() != application.GetBaseShortName()) {
    throw QVTUpdateError(qvtrules::Ansi("Falsche Anwendung für diese Änderungsvorschrift").c_str());
  }
  // Binding errors change type here: the text is kept, but the error class and code become 0.
  try {
    Initialize(&application);
  } catch (const QVTError& error) {
    throw QVTUpdateError(error.what());
  }
}

void QVTUpdate::SelectFunctions(const CString& names, const ErrorSink& showError) {
  SelectFunctions(names, showError, UserLevels());
}

void QVTUpdate::SelectFunctions(const CString& names, const ErrorSink& showError, const std::string& levels) {
  CString rest = names;
  while (!rest.empty()) {
    // BreakString cuts the first name off rest, which moves the loop towards its end; blank lines
    // give an empty name.
    const CString name = BreakString(rest);
    if (name.empty()) continue;
    CUPItem* item = FindSymbol(name);
    if (item == nullptr) {
      if (showError) showError("Funktion nicht gefunden : " + name);
      continue;
    }
    auto* data = item->ObjID() == CUPItem::kData ? dynamic_cast<CUPData*>(item) : nullptr;
    if (data == nullptr) continue;
    const std::string group = std::to_string(data->GetProgramGroup());
    const std::string level = std::to_string(data->GetAccessLevel());
    if (LevelAllows(levels, group.c_str(), level.c_str())) selection_.push_back(data);
  }
}

int QVTUpdate::ApplyToRecord() {
  QVTMask* main = application_->Files().MaskAt(1);
  const int locked = main->LoopLock(1);
  if (locked != 0) return locked;
  for (CUPData* data : selection_) {
    // An entry of 0 has nothing to run. The function's result is not looked at, so it cannot stop
    // the later ones or the write.
    if (data->DataEntry() != 0 && GetMac() != nullptr) GetMac()->ExecAt(data->DataEntry());
  }
  application_->Positions().Recalc(main, nullptr);
  main->Write();
  // The record is written: holding its lock through the rest of the run would shut out
  // every other station from every record the run has passed.
  main->UnLockCurrent();
  return 0;
}
