// An in-memory document application for the document operations' tests: stored heads
// with their lines, the counter with its lock, fields by identity, hooks answered by test
// functions, and a form and window service that record what they are asked.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Qvt/app/documents/document_host.h"
#include "Qvt/app/documents/document_ui.h"

namespace doctest {

struct FakeLine {
  bool text = false;
  std::map<int, CString> fields;  // field number -> value; identity 146 is field 146
};

struct FakeDocument {
  std::map<int, CString> head;  // fields 1..4 and identities as 100 + id
  std::vector<FakeLine> lines;
  bool locked = false;          // by another user
};

// The form's calls, one text each ("out 1", "fit 2", "spool QVT1bp00", "finish", ...).
struct FormLog {
  std::vector<std::string> calls;
  std::vector<qvtdocs::FormRequest> made;
  int pageSize = 1000;  // lines of a page
  int pageRoom = 1000;  // lines left on the page
};

class FakeForm : public qvtdocs::DocumentForm {
 public:
  FakeForm(FormLog& log, std::function<CString()> currentLine) : log_(log), current_(std::move(currentLine)) {}
  void PrepareSpool(const CString& name, int function) override;
  void BeginHook71() override { log_.calls.push_back("hook71"); }
  void EndHook71() override { log_.calls.push_back("end71"); }
  void Output(int kind) override;
  bool FitsOnPage(int lines) override;
  void Finish(int) override { log_.calls.push_back("finish"); }
  void EndSpool() override { log_.calls.push_back("endspool"); }
  std::int32_t LineNumber() const override { return line_; }
  void SetLineNumber(std::int32_t line) override { line_ = line; }

 private:
  FormLog& log_;
  std::function<CString()> current_;
  std::int32_t line_ = 0;
};

class FakeHost : public qvtdocs::DocumentHost {
 public:
  FakeHost();

  // ---- what the tests set and read ----
  int function = 1;
  int appKind = qvtdocs::kAppKindDocuments;
  std::map<int, std::map<std::string, CString>> parameters;  // by function
  std::map<int, CString> functionNames;
  int counter = 100;
  bool counterLockedByOther = false;
  bool counterLocked = false;
  std::map<std::string, CString> systemFields;
  std::map<std::string, CString> scriptVariables;
  std::map<int, std::function<int()>> hooks;
  std::vector<int> hooksRun;
  std::map<CString, FakeDocument> stored;
  std::map<int, CString> head;  // the main mask: fields 1..4, identities at 100 + id
  std::set<int> identities;     // identities the set has (head ones; 146 is the line's)
  std::vector<FakeLine> lines;  // the line buffer
  FakeLine record;              // the position record
  std::vector<std::string> deletes;  // "number mode"
  std::set<std::string> formFiles;   // full paths
  FormLog forms;
  int reversals = 0;
  int bookings = 0;
  std::function<void()> onBooking;
  bool noLines = false;
  CString pendingKey;
  FakeDocument kept;  // KeepDocument's copy

  // A parameter of function f (0: the current function).
  void SetParam(const char* symbol, const CString& value, int f = 0) { parameters[f != 0 ? f : function][symbol] = value; }
  static FakeLine Item(const CString& article, int texts = 0, const CString& next = "");
  static FakeLine Text(const CString& text, const CString& next = "");

  // ---- DocumentHost ----
  int AppKind() const override { return appKind; }
  int Function() const override { return function; }
  void SetFunction(int f) override { function = f; }
  void ReadParameters(int f) override;
  int ParameterInt(const char* symbol) const override;
  CString ParameterText(const char* symbol) const override;
  CString FunctionName(int f) const override;
  bool NoLines() const override { return noLines; }
  int ReversalCount() const override { return reversals; }
  void SetReversalCount(int count) override { reversals = count; }
  bool TryLockCounter() override;
  CString CounterHolder() override { return "anna"; }
  void UnlockCounter() override { counterLocked = false; }
  CString LoadCounter() override { return std::to_string(counter); }
  void StepCounter() override { ++counter; }
  bool HasIdentity(int id) const override { return identities.count(id) != 0; }
  CString Identity(int id) const override;
  void SetIdentity(int id, const CString& value) override;
  bool HasSystemField(const char*) const override { return true; }
  void SetSystemField(const char* symbol, const CString& value) override { systemFields[symbol] = value; }
  void SetScriptVariable(const char* name, const CString& value) override { scriptVariables[name] = value; }
  CString ScriptVariable(const char* name) const override;
  int RunHook(int id, bool withParent) override;
  CString MainKey() const override { return Field(head, 1); }
  void SetMainKey(const CString& value) override { head[1] = value; }
  CString MainKeyLabel() const override { return "Belegnummer"; }
  CString DisplayKey() override { return MainKey(); }
  CString HeadField(int n) const override { return Field(head, n); }
  void SetHeadField(int n, const CString& value) override { head[n] = value; }
  std::int64_t FirstLineLink() const override;
  HeadRead ReadHeadLocked(const CString& number) override;
  void WriteHead() override;
  void UnlockHead() override { headLocked_ = false; }
  void ClearHead() override { head.clear(); }
  void KeepDocument() override { kept = {head, lines}; }
  void RestoreKeptDocument() override {
    head = kept.head;
    lines = kept.lines;
  }
  void DeleteDocument(const CString& number, int mode) override;
  CString PendingKey() const override { return pendingKey; }
  void RefreshControls() override {}
  void UseFirstKeyPath() override {}
  void ClearLines() override { lines.clear(); }
  int ReadLines(bool asNew) override;
  void WriteLines() override;
  int LineCount() const override { return static_cast<int>(lines.size()); }
  void LoadLine(int n) override { record = lines.at(static_cast<std::size_t>(n - 1)); }
  void ClearLineRecord() override { record = FakeLine{true, {}}; }
  void StoreLine(int n) override { lines.at(static_cast<std::size_t>(n - 1)) = record; }
  void DeleteLine(int n) override { lines.erase(lines.begin() + (n - 1)); }
  bool LineIsText() const override { return record.text; }
  CString LineField(int n) const override { return Field(record.fields, n); }
  void SetLineField(int n, const CString& value) override { record.fields[n] = value; }
  bool ReadChainLine(std::int64_t link, std::int64_t* next) override;
  void WriteLineAt(std::int64_t link) override;
  void ComputeTotals() override { hooksRun.push_back(-1); }
  void RunDocumentBooking(int f) override;
  int BookLines(int, bool) override { return 0; }
  bool FormFileExists(const CString& path) const override { return formFiles.count(path) != 0; }
  CString FormFolder() const override { return "/forms/"; }
  CString PositionShortName() const override { return "bp"; }
  CString PrintName() const override { return ""; }
  std::unique_ptr<qvtdocs::DocumentForm> CreateForm(const qvtdocs::FormRequest& request) override;
  void RecalcPrintCount() override {}

  bool HeadLockedBySelf() const { return headLocked_; }

 private:
  static CString Field(const std::map<int, CString>& fields, int n);
  // The stored document the follow-up chain walks (links: 1000 + line number).
  CString chainOwner_;
  bool headLocked_ = false;
};

// Windows that record: the counter wait succeeds after waitTicks refused tries (or gives
// up when giveUp is set), questions answer from replies.
class RecordingUi : public qvtdocs::DocumentUi {
 public:
  bool WaitForCounter(qvtdocs::DocumentHost& host) override;
  void StatusText(const CString& text) override { status.push_back(text); }
  void WaitCursor(bool on) override { waitCursor += on ? 1 : -1; }
  int AskYesNo(const CString& text) override;
  void ShowWarning(const CString& text) override { warnings.push_back(text); }
  void ShowMessage(const CString& text) override { messages.push_back(text); }
  void Beep() override { ++beeps; }
  void ShowNumberedMessage(int n) override { messages.push_back("#" + std::to_string(n)); }

  std::function<void()> onWait;  // runs once when the wait dialog opens
  bool giveUp = false;
  int waits = 0;
  std::vector<int> replies;
  std::vector<CString> questions;
  std::vector<CString> status;
  std::vector<CString> warnings;
  std::vector<CString> messages;
  int beeps = 0;
  int waitCursor = 0;  // the count of wait cursors on
};

}  // namespace doctest
