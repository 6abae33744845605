// The maintenance's answers to the contexts of its smaller collaborators: the presets, the
// field commands, key entry, the called maintenances, the caller link and the script face
// each see only the narrow interface declared beside them, answered here by an adapter of
// its own over the maintenance. The larger collaborators' adapters have files of their own;
// qvt_verw_contexts.h holds them all.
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

// The presets (PresetsContext).
class VerwPresetsContext final : public PresetsContext {
 public:
  explicit VerwPresetsContext(QVTVerw& verw) : verw_(verw) {}
  VerwPresetsContext(const VerwPresetsContext&) = delete;
  VerwPresetsContext& operator=(const VerwPresetsContext&) = delete;

  QVTMask* MainMask() const override;
  CString GetMaskName(QVTMask* mask) override;
  CallMeBack* MessageParent() const override;
  FieldControl* FocusControl() const override;
  void Refuse() override;
  void SetChanged(bool changed) override;
  void SendClose() override;
  void PrintWithDefaultForm(bool preview) override;

 private:
  QVTVerw& verw_;
};

// The field commands (EntryFieldsContext).
class VerwEntryFieldsContext final : public EntryFieldsContext {
 public:
  explicit VerwEntryFieldsContext(QVTVerw& verw) : verw_(verw) {}
  VerwEntryFieldsContext(const VerwEntryFieldsContext&) = delete;
  VerwEntryFieldsContext& operator=(const VerwEntryFieldsContext&) = delete;

  FieldControl* FocusControl() const override;
  void Refuse() override;
  void ShowNumbered(int n, const CString& argument) override;
  QVTMask* CurrentMask() const override;
  void Recalc(QVTMask* mask) override;
  void ShowPage(int page) override;
  int FkeyInit(int page) override;
  std::int32_t GetAppMode() const override;
  std::int32_t AppKind() const override;

 private:
  QVTVerw& verw_;
};

// Key entry (KeyEntryContext).
class VerwKeyEntryContext final : public KeyEntryContext {
 public:
  explicit VerwKeyEntryContext(QVTVerw& verw) : verw_(verw) {}
  VerwKeyEntryContext(const VerwKeyEntryContext&) = delete;
  VerwKeyEntryContext& operator=(const VerwKeyEntryContext&) = delete;

  MaintenanceWindow* Window() const override;
  QVTMask* MaskAt(std::int32_t place) const override;
  MainMaskRights MainRights() const override;
  std::int32_t AppKind() const override;
  std::int32_t GetAppMode() const override;
  void SetAppMode(std::int32_t mode) override;
  QVTMask* ReferenceMask() override;
  void Refuse() override;
  void FlushControlRefresh() override;
  void RestartFunction() override;
  void ClearRecordLinks() override;
  std::unique_ptr<std::int64_t> PopRecordLink() override;
  bool RunInfoList(const InfoListLookup& lookup) override;

 private:
  QVTVerw& verw_;
};

// The called maintenances (CalledMaintenancesContext).
class VerwCalledContext final : public CalledMaintenancesContext {
 public:
  explicit VerwCalledContext(QVTVerw& verw) : verw_(verw) {}
  VerwCalledContext(const VerwCalledContext&) = delete;
  VerwCalledContext& operator=(const VerwCalledContext&) = delete;

  MaintenanceFrame* Maintenances() const override;
  AppWindowLink* OwnWindow() const override;
  QVTApp& CallerApp() override;
  QVTBaseApp* CalledApp() const override;
  void SetCalledApp(QVTBaseApp* called) override;
  MaintenanceWait& Waiting() override;
  bool FindAppEntry(const CString& name, AppRecord& entry) override;

 private:
  QVTVerw& verw_;
};

// The caller link (CallerLinkContext).
class VerwCallerLinkContext final : public CallerLinkContext {
 public:
  explicit VerwCallerLinkContext(QVTVerw& verw) : verw_(verw) {}
  VerwCallerLinkContext(const VerwCallerLinkContext&) = delete;
  VerwCallerLinkContext& operator=(const VerwCallerLinkContext&) = delete;

  QVTApp& Application() override;
  std::unique_ptr<std::int64_t> ShownRecordLink() const override;
  int CanClose(int quiet) override;
  void SendClose() override;
  void SetChanged(bool changed) override;
  AppWindowLink* OwnWindow() const override;

 private:
  QVTVerw& verw_;
};

// The script face (ScriptContext).
class VerwScriptContext final : public ScriptContext {
 public:
  explicit VerwScriptContext(QVTVerw& verw) : verw_(verw) {}
  VerwScriptContext(const VerwScriptContext&) = delete;
  VerwScriptContext& operator=(const VerwScriptContext&) = delete;

  QVTApp& Application() override;
  GuiTaskRunner* MainFrameRunner() const override;
  AppWindowLink* AppWindow() const override;
  AppWindowLink* OwnWindow() const override;
  QVTMask* MaskAt(std::int32_t place) const override;
  qvtdocs::DocumentOperations* DocumentOperations() override;
  std::int32_t GetAppMode() const override;
  void SetAppMode(std::int32_t mode) override;
  std::int32_t AppKind() const override;
  bool IsEditMode() const override;
  bool IsEnterMode() const override;
  int ChainApplication(int job, int subJob, SString application, SString program, SString keyText) override;
  int BookLine(int line, bool reverse) override;
  void BookLines(int from, bool reverse) override;
  bool FindAppEntry(const CString& name, AppRecord& entry) override;
  int StartKeyEditorFor(const CString& application, bool wait) override;

 private:
  QVTVerw& verw_;
};
