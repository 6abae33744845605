// The maintenance's answer to its record entry (RecordEntryContext): the record entry sees
// the maintenance only through it; the screen report's records ask it too.
//
// Threads: the maintenance's worker.
#pragma once

#include <cstdint>

#include "Qvt/app/maintenance/records/record_entry.h"

// Ties the abstract record entry interface to one particular maintenance, so that code written
// against RecordEntryContext needs no knowledge of QVTVerw. The adapter's only state is a
// reference to that maintenance, which is why this forward declaration is enough here and the
// method bodies stand where the full class is known.
class QVTVerw;

class VerwRecordEntryContext final : public RecordEntryContext {
 public:
  // Binds for the adapter's whole life: a reference can be neither null nor redirected to another
  // maintenance later.
  explicit VerwRecordEntryContext(QVTVerw& verw) : verw_(verw) {}
  VerwRecordEntryContext(const VerwRecordEntryContext&) = delete;
  VerwRecordEntryContext& operator=(const VerwRecordEntryContext&) = delete;

  // Const covers only the adapter: the mask handed out can still be changed by the caller.
  QVTMask* MaskAt(std::int32_t place) const override;
  std::int32_t GetAppMode() const override;
  void SetAppMode(std::int32_t mode) override;
  std::int32_t AppKind() const override;
  std::int32_t FunctionNumber() const override;
  DField* KeyFieldOf(std::int32_t n) override;
  MainMaskRights MainRights() const override;
  void SetChanged(bool changed) override;

  MaintenanceWindow* Window() const override;
  void ShowPageKeys(int page) override;
  void ShowPage(int page) override;
  CallMeBack* MessageParent() const override;
  void Refuse() override;
  void ShowNumbered(int n, const CString& argument) override;
  void FlushControlRefresh() override;
  int AskDiscard(bool quiet) override;

  void SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) override;
  void Recalc(QVTMask* mask) override;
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
  void StartKeyEntry() override;
  void FillEntryKeys(bool mayStore) override;
  void EndForCaller(int answer) override;
  void ReleaseWaiter(int answer) override;
  void ClearLineRows() override;
  void EnterLineItems() override;
  void ShowStoredLines() override;
  void SumLines() override;

 private:
  // Not owned. The maintenance must outlive this adapter, since every method reaches through the
  // reference.
  QVTVerw& verw_;
};
