// The maintenance's answer to its collaborators' contexts: each collaborator sees only the
// narrow interface declared beside it; this one adapter, a member of QVTVerw, answers
// them all from the maintenance it belongs to, so that QVTVerw itself does not grow by
// the interfaces' operations.
//
// Threads: those of the collaborator that calls: the maintenance's worker, and the caller's
// thread for the look-ups' call-backs, which only read the state, post and show the key
// path.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qvt/app/maintenance/documents/maintenance_documents.h"
#include "Qvt/app/lines/line_window.h"
#include "Qvt/app/lines/maintenance_lines.h"
#include "Qvt/app/maintenance/caller/caller_link.h"
#include "Qvt/app/maintenance/lookups/maintenance_lookups.h"
#include "Qvt/app/maintenance/presets/maintenance_presets.h"
#include "Qvt/app/maintenance/records/entry_fields.h"
#include "Qvt/app/maintenance/records/key_entry.h"
#include "Qvt/app/maintenance/records/record_entry.h"
#include "Qvt/app/maintenance/script/maintenance_script.h"
#include "Qvt/app/qvt_verw_called.h"

class QVTVerw;

class VerwContext final : public PresetsContext, public EntryFieldsContext, public LookupsContext, public KeyEntryContext,
                          public RecordEntryContext, public DocumentsContext,
                          public CalledMaintenancesContext, public CallerLinkContext, public ScriptContext,
                          public LinesContext, public LineWindowContext {
 public:
  explicit VerwContext(QVTVerw& verw) : verw_(verw) {}
  VerwContext(const VerwContext&) = delete;
  VerwContext& operator=(const VerwContext&) = delete;

  // ---- shared by several contexts ----
  FieldControl* FocusControl() const override;
  CallMeBack* MessageParent() const override;
  void Refuse() override;
  QVTMask* MainMask() const override;
  std::int32_t GetAppMode() const override;
  std::int32_t AppKind() const override;
  std::int32_t FunctionNumber() const override;
  DField* KeyFieldOf(std::int32_t n) override;
  void SetChanged(bool changed) override;
  void ShowNumbered(int n, const CString& argument) override;
  void Recalc(QVTMask* mask) override;
  void ShowPage(int page) override;
  void StartKeyEntry() override;
  void FillEntryKeys(bool mayStore) override;
  void ReleaseWaiter(int answer) override;

  // ---- the presets ----
  CString GetMaskName(QVTMask* mask) override;
  void SendClose() override;
  void PrintWithDefaultForm(bool preview) override;

  // ---- the field commands ----
  QVTMask* CurrentMask() const override;
  int FkeyInit(int page) override;

  // ---- the look-ups ----
  bool IsEditMode() const override;
  std::int32_t KeyPathOfField(const DBFieldBase* field) override;
  int ShownKeyNumber() const override;
  void ShowKeyEntry(std::int32_t n) override;
  void PostKeyCommand(int command) override;
  void ClearRecordLinks() override;
  std::unique_ptr<std::int64_t> PopRecordLink() override;
  void PushRecordLink(std::int64_t link) override;
  void RunClickScript(CPrintButton& button) override;
  bool RunInfoList(const InfoListLookup& lookup) override;
  InfoBoxRun RunInfoBox(CPrintItem& item) override;
  void OnFieldChanged(DBFieldBase* field, bool enterKey) override;
  int OnRecordCommand(int command) override;
  void PostRequest(int type, int a, std::intptr_t data) override;
  void CalledEnded(const QVTApp* ended) override;
  void PostChosenLineRecord(int type, std::int64_t link) override;
  bool FindAppEntry(const CString& name, AppRecord& entry) override;
  bool HasMainFrame() const override;
  QVTVerw* OpenMaintenanceOf(const AppRecord& entry) override;
  void StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result,
                              int command) override;

  // ---- the record entry ----
  QVTMask* MaskAt(std::int32_t place) const override;
  void SetAppMode(std::int32_t mode) override;
  MainMaskRights MainRights() const override;
  MaintenanceWindow* Window() const override;
  void ShowPageKeys(int page) override;
  void FlushControlRefresh() override;
  int AskDiscard(bool quiet) override;
  void SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) override;
  int ReadX(int start, int recalc) override;
  int WriteX(int count) override;
  int DeleteX(const char* key, int flags) override;
  QVTMask* RoleMask(std::int32_t role) const override;
  DField* JobField(std::int32_t code) const override;
  qvtdocs::DocumentOperations* DocumentOperations() override;
  int RunHook(std::int32_t id) override;
  void OnSaveBegin() override;
  void Reset() override;
  void RestartFunction() override;
  void EndForCaller(int answer) override;
  void ClearLineRows() override;

  // ---- the documents ----
  DField* SystemField(const char* symbol) override;
  bool NoLines() const override;
  bool NoReferenceOption() const override;
  QVTMask* ReferenceMask() override;
  void SumDocument() override;
  void BookLines(int from, bool reverse) override;
  void TellReferenceMask(const CString& name) override;
  int FieldCommand(int command) override;
  int CanClose(int quiet) override;
  void SetDocumentChangeMode(bool on) override;
  int StornoDocument() override;
  void CloseMaintenance() override;
  void PrintRecordForm(bool preview) override;
  int StartKeyEditorFor(const CString& application, bool wait) override;
  void ReleaseKeyEditor() override;
  PosLineEditor* LineEditor() override;
  void EnterLineItems() override;
  void ReturnToLines() override;

  // ---- the called maintenances ----
  CallMeBack* MainFrame() const override;
  MaintenanceFrame* Maintenances() const override;
  AppWindowLink* OwnWindow() const override;
  QVTApp& CallerApp() override;
  QVTBaseApp* CalledApp() const override;
  void SetCalledApp(QVTBaseApp* called) override;
  MaintenanceWait& Waiting() override;

  // ---- the caller link ----
  std::unique_ptr<std::int64_t> ShownRecordLink() const override;

  // ---- the script face ----
  QVTApp& Application() override;
  AppWindowLink* AppWindow() const override;
  bool IsEnterMode() const override;
  int ChainApplication(int job, int subJob, SString application, SString program, SString keyText) override;
  int BookLine(int line, bool reverse) override;
  // ---- the lines ----
  std::int32_t UserLevel() const override;
  void ShowError(const CString& text) override;
  QVTPrintDoc* GetMask() const override;
  DField* AppSymbol(const char* symbol) override;
  bool PositionIsText() override;
  std::unique_ptr<MaskLineBuffer> MakeLineBuffer() override;
  PosLineLayout LineLayout(PosLineFields* fields) const override;
  std::shared_ptr<PosLineGroups> LineGroups(const PosLineLayout& layout, const PosLineFields& fields) const override;
  std::vector<PosLineHeadItem> LineHeadItems() const override;
  long DocParameter(const char* symbol) const override;
  DField* DocumentParameter(const char* symbol) const override;
  void FinishDocument(int command) override;
  void StartLoadDocument() override;

  // ---- the line window ----
  AppWindowLink* MaskWindow() const override;
  void PostLineCommand(int command) override;
  void PostLineText(const CString& text) override;
  void PostTextLines(const CString& text) override;
  void PostLineField(int field) override;
  void PostCurrentLine(int line) override;

 private:
  QVTVerw& verw_;
};
