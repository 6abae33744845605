// The maintenance's answer to its documents (DocumentsContext): the documents see the
// maintenance only through it.
//
// Threads: the maintenance's worker.
#pragma once

#include <cstdint>

#include "Qvt/app/maintenance/documents/maintenance_documents.h"

// Gives the documents code an implementation of DocumentsContext that is bound to one QVTVerw, to
// which every override passes its call. The forward declaration is enough because only a reference
// is held, so users of this header don't pull in the maintenance's own header through it.
class QVTVerw;

class VerwDocumentsContext final : public DocumentsContext {
 public:
  // Only binds the reference and calls nothing on the maintenance, so the adapter can be created
  // while the QVTVerw is still under construction, as long as no method is used before that is
  // finished.
  explicit VerwDocumentsContext(QVTVerw& verw) : verw_(verw) {}
  // Without copies the context can be passed on only by reference or pointer, and its lifetime
  // stays with the one object that was created.
  VerwDocumentsContext(const VerwDocumentsContext&) = delete;
  VerwDocumentsContext& operator=(const VerwDocumentsContext&) = delete;

  // The const covers the adapter alone: verw_ is a reference, so a const method still reaches a
  // changeable maintenance, and the mask it returns can be altered by the caller.
  QVTMask* MaskAt(std::int32_t place) const override;
  QVTMask* RoleMask(std::int32_t role) const override;
  DField* JobField(std::int32_t code) const override;
  DField* KeyFieldOf(std::int32_t n) override;
  DField* SystemField(const char* symbol) override;
  std::int32_t GetAppMode() const override;
  void SetAppMode(std::int32_t mode) override;
  std::int32_t AppKind() const override;
  std::int32_t FunctionNumber() const override;
  bool NoLines() const override;
  bool NoReferenceOption() const override;
  void SetChanged(bool changed) override;
  CString GetMaskName(QVTMask* mask) override;
  QVTMask* ReferenceMask() override;
  qvtdocs::DocumentOperations* DocumentOperations() override;

  MaintenanceWindow* Window() const override;
  void ShowPage(int page) override;
  CallMeBack* MessageParent() const override;
  void Refuse() override;
  void ShowNumbered(int n, const CString& argument) override;

  void SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) override;
  void Recalc(QVTMask* mask) override;
  int ReadX(int start, int recalc) override;
  int DeleteX(const char* key, int flags) override;
  void SumDocument() override;
  void BookLines(int from, bool reverse) override;

  int RunHook(std::int32_t id) override;
  void TellReferenceMask(const CString& name) override;
  int FieldCommand(int command) override;
  int CanClose(int quiet) override;
  void SetDocumentChangeMode(bool on) override;
  int StornoDocument() override;
  void Reset() override;
  void RestartFunction() override;
  void StartKeyEntry() override;
  void FillEntryKeys(bool mayStore) override;
  void CloseMaintenance() override;
  void PrintRecordForm(bool preview) override;

  int StartKeyEditorFor(const CString& application, bool wait) override;
  void ReleaseKeyEditor() override;
  PosLineEditor* LineEditor() override;
  void EnterLineItems() override;
  void ReturnToLines() override;

 private:
  // Not owned, so the maintenance has to outlive the adapter. A reference can't be rebound, which
  // ties each adapter to one maintenance for its whole life.
  QVTVerw& verw_;
};
