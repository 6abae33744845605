// QVTAppDocumentHost: the DocumentHost of a running application (QVTApp): its function
// and "PA" parameters, the counter of the function (bn_lock, bn_get, bn_put), fields by
// identity number (the main mask's job symbols), system fields, the screen mask's hooks
// and program globals, the main mask as the head and the position mask's line buffer.
// Forms are made by the maker the program installs (FormMaker); without one a form
// cannot be made and the print reports that.
//
// Used on the application's worker thread only; the application must outlive it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/documents/document_host.h"
#include "Qvt/app/documents/export.h"

class DField;
class QVTApp;
class QVTMask;

namespace qvtdocs {

using FormMaker = std::function<std::unique_ptr<DocumentForm>(QVTApp& app, const FormRequest& request)>;

class QVTDOCS_API QVTAppDocumentHost final : public DocumentHost {
 public:
  explicit QVTAppDocumentHost(QVTApp& app);
  void SetFormMaker(FormMaker maker) { formMaker_ = std::move(maker); }
  QVTApp& App() const { return app_; }

  int AppKind() const override;
  int Function() const override;
  void SetFunction(int function) override;
  void ReadParameters(int function) override;
  int ParameterInt(const char* symbol) const override;
  CString ParameterText(const char* symbol) const override;
  CString FunctionName(int function) const override;
  bool NoLines() const override;
  int ReversalCount() const override;
  void SetReversalCount(int count) override;
  bool TryLockCounter() override;
  CString CounterHolder() override;
  void UnlockCounter() override;
  CString LoadCounter() override;
  void StepCounter() override;
  bool HasIdentity(int id) const override;
  CString Identity(int id) const override;
  void SetIdentity(int id, const CString& value) override;
  bool HasSystemField(const char* symbol) const override;
  void SetSystemField(const char* symbol, const CString& value) override;
  void SetScriptVariable(const char* name, const CString& value) override;
  CString ScriptVariable(const char* name) const override;
  int RunHook(int id, bool withParent) override;
  CString MainKey() const override;
  void SetMainKey(const CString& value) override;
  CString MainKeyLabel() const override;
  CString DisplayKey() override;
  CString HeadField(int n) const override;
  void SetHeadField(int n, const CString& value) override;
  std::int64_t FirstLineLink() const override;
  HeadRead ReadHeadLocked(const CString& number) override;
  void WriteHead() override;
  void UnlockHead() override;
  void ClearHead() override;
  void KeepDocument() override;
  void RestoreKeptDocument() override;
  void DeleteDocument(const CString& number, int mode) override;
  // The old key of the document being edited, which the record maintenance sets.
  void SetPendingKey(const CString& key) { pendingKey_ = key; }
  CString PendingKey() const override { return pendingKey_; }
  void RefreshControls() override;
  void UseFirstKeyPath() override;
  void ClearLines() override;
  int ReadLines(bool asNew) override;
  void WriteLines() override;
  int LineCount() const override;
  void LoadLine(int n) override;
  void ClearLineRecord() override;
  void StoreLine(int n) override;
  void DeleteLine(int n) override;
  bool LineIsText() const override;
  CString LineField(int n) const override;
  void SetLineField(int n, const CString& value) override;
  bool ReadChainLine(std::int64_t link, std::int64_t* next) override;
  void WriteLineAt(std::int64_t link) override;
  void ComputeTotals() override;
  void RunDocumentBooking(int function) override;
  int BookLines(int first, bool reversal) override;
  bool FormFileExists(const CString& path) const override;
  CString FormFolder() const override;
  CString PositionShortName() const override;
  CString PrintName() const override { return CString(); }
  std::unique_ptr<DocumentForm> CreateForm(const FormRequest& request) override;
  void RecalcPrintCount() override;

 private:
  QVTMask* Head() const;
  QVTMask* Positions() const;
  DField* SystemFieldNamed(const char* symbol) const;

  QVTApp& app_;
  FormMaker formMaker_;
  std::int64_t lockedHead_ = 0;
  // KeepDocument's copy: the head's record buffer and each line's.
  std::string keptHead_;
  std::vector<std::string> keptLines_;
  CString pendingKey_;
};

}  // namespace qvtdocs
