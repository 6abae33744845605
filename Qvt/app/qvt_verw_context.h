// The maintenance's answer to the contexts of its smaller collaborators: the presets, the
// field commands, key entry, the called maintenances, the caller link and the script face
// each see only the narrow interface declared beside them; this adapter answers them from
// the maintenance it belongs to. The larger collaborators have adapters of their own
// (qvt_verw_contexts.h holds them all), so that no one object answers every interface.
//
// Threads: those of the collaborator that calls: the maintenance's worker, and the GUI
// thread for the called maintenances' opening.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/maintenance/caller/caller_link.h"
#include "Qvt/app/maintenance/presets/maintenance_presets.h"
#include "Qvt/app/maintenance/records/entry_fields.h"
#include "Qvt/app/maintenance/records/key_entry.h"
#include "Qvt/app/maintenance/script/maintenance_script.h"
#include "Qvt/app/qvt_verw_called.h"

class QVTVerw;

class VerwContext final : public PresetsContext, public EntryFieldsContext, public KeyEntryContext,
                          public CalledMaintenancesContext, public CallerLinkContext, public ScriptContext {
 public:
  explicit VerwContext(QVTVerw& verw) : verw_(verw) {}
  VerwContext(const VerwContext&) = delete;
  VerwContext& operator=(const VerwContext&) = delete;

  // ---- shared by several contexts ----
  FieldControl* FocusControl() const override;
  CallMeBack* MessageParent() const override;
  void Refuse() override;
  QVTMask* MainMask() const override;
  QVTMask* MaskAt(std::int32_t place) const override;
  std::int32_t GetAppMode() const override;
  void SetAppMode(std::int32_t mode) override;
  std::int32_t AppKind() const override;
  void SetChanged(bool changed) override;
  void SendClose() override;
  AppWindowLink* OwnWindow() const override;
  QVTApp& Application() override;
  bool FindAppEntry(const CString& name, AppRecord& entry) override;

  // ---- the presets ----
  CString GetMaskName(QVTMask* mask) override;
  void PrintWithDefaultForm(bool preview) override;

  // ---- the field commands ----
  void ShowNumbered(int n, const CString& argument) override;
  QVTMask* CurrentMask() const override;
  void Recalc(QVTMask* mask) override;
  void ShowPage(int page) override;
  int FkeyInit(int page) override;

  // ---- key entry ----
  MaintenanceWindow* Window() const override;
  MainMaskRights MainRights() const override;
  QVTMask* ReferenceMask() override;
  void FlushControlRefresh() override;
  void RestartFunction() override;
  void ClearRecordLinks() override;
  std::unique_ptr<std::int64_t> PopRecordLink() override;
  bool RunInfoList(const InfoListLookup& lookup) override;

  // ---- the called maintenances ----
  MaintenanceFrame* Maintenances() const override;
  QVTApp& CallerApp() override;
  QVTBaseApp* CalledApp() const override;
  void SetCalledApp(QVTBaseApp* called) override;
  MaintenanceWait& Waiting() override;

  // ---- the caller link ----
  std::unique_ptr<std::int64_t> ShownRecordLink() const override;
  int CanClose(int quiet) override;

  // ---- the script face ----
  CallMeBack* MainFrame() const override;
  AppWindowLink* AppWindow() const override;
  qvtdocs::DocumentOperations* DocumentOperations() override;
  bool IsEditMode() const override;
  bool IsEnterMode() const override;
  int ChainApplication(int job, int subJob, SString application, SString program, SString keyText) override;
  int BookLine(int line, bool reverse) override;
  void BookLines(int from, bool reverse) override;
  int StartKeyEditorFor(const CString& application, bool wait) override;

 private:
  QVTVerw& verw_;
};
