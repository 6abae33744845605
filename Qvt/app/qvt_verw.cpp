// The record maintenance's construction, start operations, function choice, restart and
// closing. The command dispatch and the function keys are in qvt_verw_modes.cpp.
#include "Qvt/app/qvt_verw.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <string>

#include "Qvt/app/document_operations.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/store_unit.h"

// Builds the record maintenance, brings it into a start mode, switches its function and closes it.
// Start notes the caller and then either sets up a change or an entry directly or goes through
// RestartEntry, which selects the function if it differs, resets the record state and begins key
// entry. The collaborators share record_, so a restart must reset it before key entry reads it.
// Close settles the caller and the started maintenances before the application itself closes.
MaintenanceWindow::~MaintenanceWindow() = default;

// ---- construction ----

QVTVerw::QVTVerw(const AppRecord& job) : QVTApp(job), storesSeen_(qvtdb::StoreUnit::CommittedStores()) {
  // Function -1 means none chosen yet, so a first restart with function 0 counts as a change and
  // runs SelectFunction.
  SetMode(verwkind::kPlain);
  State().SetFunction(-1);
}

QVTVerw::QVTVerw() : storesSeen_(qvtdb::StoreUnit::CommittedStores()) {
  SetMode(verwkind::kPlain);
  State().SetFunction(-1);
}

QVTVerw::~QVTVerw() {
  // Replaced seams may answer from what a derived class held, which is gone by now.
  replacedSeams_.reset();
  // Done in the body while the members still exist; their own destructors run afterwards,
  // beginning with requests_.
  script_.DropInfoLists();
  called_.DropAll();
}

bool QVTVerw::OpenApp(const CString& name, bool design) {
  const bool opened = QVTApp::OpenApp(name, design);
  // Set after the base has opened the file set, because it depends on whether place 2 holds a
  // mask.
  record_.hasPositions = Files().MaskAt(2) != nullptr ? 1 : 0;
  return opened;
}

MaintenanceWindow* QVTVerw::Window() const {
  AppWindowLink* window = GetAppWindow();
  // Null stands for no window as well as for a window of another type.
  return window != nullptr ? window->AsMaintenanceWindow() : nullptr;
}

void QVTVerw::ReplaceSeams(std::unique_ptr<VerwSeams> seams) {
  // The new seams get the same parts before they go into use. The argument must not be null.
  seams->parts_ = ownSeams_.parts_;
  replacedSeams_ = std::move(seams);
}

// ---- start operations ----

void QVTVerw::Start(MaintenanceStartKind kind, int resultCode, QVTMaskKey* key, QVTApp* callerApp,
                    AppWindowLink* callerWindow, void* shellApp) {
  // Comes first because RestartEntry later asks the caller link for the result code and the key.
  caller_.Take(resultCode, key, callerApp, callerWindow, shellApp);
  MaintenanceWindow* window = Window();
  switch (kind) {
    case MaintenanceStartKind::kVerwalten: {
      const std::int32_t maskKind = Seams().MainRights().kind;
      // Other kinds have no record to change, so key entry is started by a request on the worker
      // and the mode is left alone here.
      if (maskKind != 1 && maskKind != 2) {
        if (window != nullptr) window->SetFKeys(keys_.Commands());
        Links().PostRequest(kRequestRunAlways, verwreq::kRestart, verwkind::kPlain, 0);
        return;
      }
      // The record is read again and locked on the worker; no table transaction stays open
      // while the user edits (it would hold every other user's writes to the whole table,
      // and a table server ends a client that keeps one open idle): the record's lock keeps
      // other stations from writing over the change, and its store runs in the table's
      // transaction.
      Links().PostRequest(kRequestRunAlways, verwreq::kRereadForChange, 0, 0);
      keyEntry_->FillEntryKeys(Seams().MainRights().mayChange);
      if (window != nullptr) window->SetFKeys(keys_.Commands());
      State().SetChanged(false);
      if (window != nullptr) {
        // A function tab restarts the maintenance with its function, which would abandon the
        // record being edited.
        window->EnableTabs(false);
        window->SetStatusText(kTextStatusChange);
      }
      State().SetMode(verwmode::kChange);
      Pages().EnableControls(false, nullptr);
      if (window != nullptr) window->ShowPageKeys(1, keys_.Commands());
      return;
    }
    case MaintenanceStartKind::kErfassen:
      // Entering has a right of its own, separate from the one for changing that the case above
      // passes.
      keyEntry_->FillEntryKeys(Seams().MainRights().mayEnter);
      if (window != nullptr) {
        window->SetFKeys(keys_.Commands());
        window->EnableTabs(false);
        window->SetStatusText(kTextStatusEntry);
      }
      Pages().EnableControls(false, nullptr);
      State().SetMode(verwmode::kScriptEntry);
      Pages().UpdateControls(true);
      if (window != nullptr) window->ShowPageKeys(1, keys_.Commands());
      return;
    case MaintenanceStartKind::kKeyEditor:
      SetMode(verwkind::kPlain);
      State().SetMode(verwmode::kKeyEditor);
      // The key editor group's fields show through their items there.
      if (QVTPrintDoc* mask = ScreenMask().Document()) {
        for (const auto& group : mask->GetGroups()) {
          if (group->ID() != kGroupKeyEditor) continue;
          for (const auto& item : group->GetItemList()) {
            CPrintData* data = Pages().AsDataItem(item.get());
            if (data != nullptr && data->Binding().GetLinkedField() != nullptr) data->Binding().GetLinkedField()->SetPrintDataExtension(data);
          }
        }
      }
      // Kind and function are already the current ones, so RestartEntry skips SelectFunction and
      // goes straight to the reset and key entry.
      RestartEntry(verwkind::kPlain, State().Function());
      return;
  }
}

void QVTVerw::StartPresetEntry(void* shellApp) {
  record_.shellApp = shellApp;
  MaintenanceWindow* window = Window();
  keyEntry_->FillEntryKeys(true);
  if (window != nullptr) {
    window->SetFKeys(keys_.Commands());
    window->EnableTabs(false);
    window->SetStatusText(kTextStatusEntry);
  }
  // The buffer is emptied before the presets are loaded, so no values of an earlier record remain
  // among them.
  if (QVTMask* main = Files().MaskAt(1)) main->clearbuf();
  presets_.Load();
  if (QVTPrintDoc* mask = ScreenMask().Document())
    for (const auto& group : mask->GetGroups())
      if (group->ID() == kGroupScreenPage) Pages().RefreshGroupControls(*group);
  Pages().EnableControls(false, nullptr);
  State().SetMode(verwmode::kPresets);
  if (window != nullptr) window->ShowPageKeys(1, keys_.Commands());
}


// ---- the function and the restart ----

void QVTVerw::SelectFunction(int kind, int function) {
  ++selectRuns_;
  // Function 0 means the default: the first entry of menu array 1, or of array 3 when 1 is empty.
  // Sub-job 23 gives 23 % 10 = 3, with kind kOther from array 1 and kDocuments from array 3.
  // Sub-job 1 leaves kind and function as passed.
  if (function == 0) {
    const auto& menu = !MenuJobs().Of(1).empty() ? MenuJobs().Of(1) : MenuJobs().Of(3);
    const int group = !MenuJobs().Of(1).empty() ? 1 : 3;
    if (!menu.empty()) {
      const int subJob = menu.front()->SubJob();
      if (subJob != 1) {
        function = subJob % 10;
        kind = group == 1 ? verwkind::kOther : verwkind::kDocuments;
      }
    }
  }
  SetMode(kind);
  State().SetFunction(function);
  const MainMaskRights rights = Seams().MainRights();
  // The main mask's right decides only for the plain kind in an application with positions; in the
  // other cases access is full.
  record_.fullAccess = (record_.hasPositions == 0 || kind == verwkind::kDocuments || kind == verwkind::kOther ||
                 rights.fullAccess)
                    ? 1
                    : 0;
  try {
    if (Files().MaskAt(1) != nullptr) Parameters().pa_read(function);
    if (MaintenanceWindow* window = Window()) {
      const CString name = function == 0 ? CString(kTextMaintenanceTitle) : "/" + Parameters().DocumentFunctionName(function);
      // Built from the base title each time, so function names do not pile up over several
      // switches.
      window->SetTitle(window->BaseTitle() + name);
    }
  } catch (const QVTError& error) {
    // Function 0 is itself the fallback, so its failure goes to FatalError. Any other function
    // shows its error and falls back to the plain kind with function 0.
    if (function == 0) FatalError(error);
    ShowErrorDialog(error);
    SelectFunction(verwkind::kPlain, 0);
  }
}

void QVTVerw::Reset() {
  Seams().ResetRecords();
  record_.keyMask = Files().MaskAt(1);
  record_.lockState = 0;
  record_.status = 0;
  record_.docFunction = 0;
  if (Mode() == verwkind::kDocuments) documents_.ResetDocumentState();
  // The key editor keeps its page and line rows; the record state above is reset in that mode too.
  if (State().Mode() != verwmode::kKeyEditor) {
    if (record_.hasPositions != 0) {
      if (QVTMask* positions = Files().MaskAt(2); positions != nullptr && positions->Lines().IsValid()) {
        // The stored lines and the rows shown for them are cleared together, so the window does
        // not show lines that are gone.
        positions->Lines().Clear();
        lines_.ClearLineRows();
      }
    }
    record_.pageIndex = 1;
    if (AppWindowLink* window = GetAppWindow()) window->ShowPage(1);
    if (Pages().Current() != 1) Pages().Show(1);
  }
  Pages().UpdateControls(true);
}

void QVTVerw::RestartEntry(int kind, int function) {
  // Kinds come from the maintenance itself, its jobs and its window's tabs, never from a script.
  assert(kind == verwkind::kPlain || kind == verwkind::kDocuments || kind == verwkind::kOther);
  // An unchanged pair saves reading the parameters again; the reset below runs either way.
  if (kind != Mode() || function != State().Function()) SelectFunction(kind, function);
  Reset();
  // The key handed over by a caller fills the key fields of the first key entry.
  if (const std::unique_ptr<QVTMaskKey> key = caller_.ResultCode() != 0 ? caller_.TakeKey() : nullptr) {
    // A key handed over is spread over the fields of key 1, so the entry has to begin with that
    // key. Without one, the key number used last stays.
    record_.keyNumber = 1;
    if (QVTMask* main = Files().MaskAt(1); main != nullptr && main->IsOpenFile() && main->FieldFace().KeyFields().KeyCount() > 0)
      key->Key2Fields(main->FieldFace().KeyFields().GetKeyField(main->FieldFace(), 1), kKeyFieldFlag);
    Pages().UpdateControls(true);
  }
  record_.keyNumberInMask = record_.keyNumber;
  keyEntry_->Start();
  // Comes last so that filling the key fields does not count as a change by the user.
  State().SetChanged(false);
}

// ---- closing ----

int QVTVerw::WindowQuestions::CanClose(int quiet) {
  if (verw_.caller_.HasWaiter()) {
    // The escape is posted to the worker, not carried out here. Without a calling application the
    // close is just refused.
    if (verw_.record_.callerApp != nullptr)
      verw_.Links().PostRequest(kRequestRunAlways, verwreq::kCommand, 0, shellcmd::kEscape);
    return 0;
  }
  return AppWindowQuestions::CanClose(quiet);
}

bool QVTVerw::WindowQuestions::ClosesOnRequest() const {
  return AppWindowQuestions::ClosesOnRequest() && verw_.Links().Window()->IsWindowEnabled();
}

void QVTVerw::Close() {
  caller_.OnClose();
  called_.DropAll();
  // Has to run while the mode still tells that a record was being changed.
  if (State().Mode() == verwmode::kChange && record_.lockState == 0) records_.EndChangeLock();
  lines_.DropTexts();
  lines_.CloseWindow();  // the line window closes with the mask window
  // The base closes last, since the steps above still work with the application.
  QVTApp::Close();
}
