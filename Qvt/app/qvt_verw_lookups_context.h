// The maintenance's answer to its look-ups (LookupsContext): the key editor, the look-ups
// and the call-backs of look-ups and tabs see the maintenance only through it.
//
// Threads: the maintenance's worker, and the caller's thread for the look-ups' call-backs,
// which only read the state, post and show the key path.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/maintenance/lookups/maintenance_lookups.h"

class QVTVerw;

class VerwLookupsContext final : public LookupsContext {
 public:
  explicit VerwLookupsContext(QVTVerw& verw) : verw_(verw) {}
  VerwLookupsContext(const VerwLookupsContext&) = delete;
  VerwLookupsContext& operator=(const VerwLookupsContext&) = delete;

  // ---- opening a maintenance from a look-up ----
  bool FindAppEntry(const CString& name, AppRecord& entry) override;
  bool HasMainFrame() const override;
  QVTVerw* OpenMaintenanceOf(const AppRecord& entry) override;
  void StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result,
                              int command) override;

  QVTMask* MainMask() const override;
  std::int32_t GetAppMode() const override;
  std::int32_t AppKind() const override;
  std::int32_t FunctionNumber() const override;
  long DocParameter(const char* symbol) const override;
  bool IsEditMode() const override;
  DField* KeyFieldOf(std::int32_t n) override;
  std::int32_t KeyPathOfField(const DBFieldBase* field) override;

  FieldControl* FocusControl() const override;
  CallMeBack* MessageParent() const override;
  void Refuse() override;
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
  void StartKeyEntry() override;
  int OnRecordCommand(int command) override;
  void PostRequest(int type, int a, std::intptr_t data) override;
  void CalledEnded(const QVTApp* ended) override;
  void PostChosenLineRecord(int type, std::int64_t link) override;
  void ReleaseWaiter(int answer) override;

 private:
  QVTVerw& verw_;
};
