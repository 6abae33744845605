// DocumentHost: what the document operations (AppDocuments, DocumentPrinter) need of a
// running document application: its function and parameters, the document-number
// counter, fields by identity, system fields and script variables, hooks, the head and
// the line buffer of the position mask, bookings and forms. QVTAppDocumentHost serves
// it from a QVTApp; tests serve it from memory. Texts are 1252.
//
// Called on the application's worker thread only. Table errors are thrown as QVTError.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/documents/document_form.h"
#include "Qvt/app/documents/export.h"
#include "Qvt/shell_commands.h"
#include "Qvtappl/tools/tools_string.h"

namespace qvtdocs {

// The document operations answer shellcmd::kOk (163) done and shellcmd::kEscape (117)
// cancelled.

// Hooks of the screen mask's program the document operations run.
inline constexpr int kHookNetDate = 4;               // "@OnBuildNettoDate"
inline constexpr int kHookPreFixUp = 12;             // "@OnBelegPreFixUp"
inline constexpr int kHookPostFixUp = 13;            // "@OnBelegPostFixUp"
inline constexpr int kHookFollowUpInit = 14;         // "@OnTeilmengeBelegInit"
inline constexpr int kHookRemainderFound = 15;       // "@OnTeilmengeBelegFound"
inline constexpr int kHookRemainderSave = 16;        // "@OnTeilmengeBelegSave"
inline constexpr int kHookPositionInit = 17;         // "@OnTeilmengePositionInit"
inline constexpr int kHookPositionSearch = 18;       // "@OnTeilmengePositionSearch"
inline constexpr int kHookPositionFound = 19;        // "@OnTeilmengePositionFound"
inline constexpr int kHookPositionSave = 20;         // "@OnTeilmengePositionSave"
inline constexpr int kHookAutoPositionNumber = 37;   // "@OnAutoPosnoBeleg"
inline constexpr int kHookDocumentSave = 46;         // "@OnBelegSave"
inline constexpr int kHookDocumentNumber = 47;       // "@OnBelegNummer"
inline constexpr int kHookDirectDebit = 51;          // "@OnLastschrift"
inline constexpr int kHookPositionLabel = 52;        // "@OnPosEtikett"
inline constexpr int kHookPrintSpecial = 56;         // "@OnPrintSpecial"
inline constexpr int kHookLabel = 60;                // "@OnEtikett"
inline constexpr int kHookFormName = 65;             // "@OnGetFormName"
inline constexpr int kHookFollowUpCheck = 66;        // "@OnTeilmengeBelegCheck"

// Identity numbers of fields the document operations use.
inline constexpr int kIdentHeadFlag = 1;
inline constexpr int kIdentFormVariant = 15;
inline constexpr int kIdentPrintedIn = 21;
inline constexpr int kIdentPrintCount = 22;
inline constexpr int kIdentOutputKind = 31;
inline constexpr int kIdentFollowUpPrint = 45;
inline constexpr int kIdentFinished = 146;

// Application kinds.
inline constexpr int kAppKindDocuments = 2;

class QVTDOCS_API DocumentHost {
 public:
  virtual ~DocumentHost();

  // ---- application and function ----
  virtual int AppKind() const = 0;
  virtual int Function() const = 0;
  virtual void SetFunction(int function) = 0;
  // Reads the "PA" record of function and shows it in "__job"; throws QVTError when the
  // function has none.
  virtual void ReadParameters(int function) = 0;
  // A parameter of the current function; 0 or empty when it is not there.
  virtual int ParameterInt(const char* symbol) const = 0;
  virtual CString ParameterText(const char* symbol) const = 0;
  virtual CString FunctionName(int function) const = 0;
  virtual bool NoLines() const = 0;
  virtual int ReversalCount() const = 0;
  virtual void SetReversalCount(int count) = 0;

  // ---- the document-number counter of the function ----
  // Tries the counter's lock once: true when the caller holds it now.
  virtual bool TryLockCounter() = 0;
  // Who holds the counter, when the lock knows; else empty.
  virtual CString CounterHolder() = 0;
  virtual void UnlockCounter() = 0;
  // Reads the counter again and answers its number text.
  virtual CString LoadCounter() = 0;
  // Stores the number after the counter number text.
  virtual void StepCounter() = 0;

  // ---- fields, hooks, script ----
  virtual bool HasIdentity(int id) const = 0;
  virtual CString Identity(int id) const = 0;
  virtual void SetIdentity(int id, const CString& value) = 0;
  virtual bool HasSystemField(const char* symbol) const = 0;
  virtual void SetSystemField(const char* symbol, const CString& value) = 0;
  virtual void SetScriptVariable(const char* name, const CString& value) = 0;
  virtual CString ScriptVariable(const char* name) const = 0;
  // Runs hook id of the screen mask's program, with the base window as parent when
  // withParent is set; -1 when the program has no such hook.
  virtual int RunHook(int id, bool withParent) = 0;

  // ---- the head (the main mask) ----
  virtual CString MainKey() const = 0;
  virtual void SetMainKey(const CString& value) = 0;
  virtual CString MainKeyLabel() const = 0;
  // The printable main key.
  virtual CString DisplayKey() = 0;
  // Field n (from 1) of the head record.
  virtual CString HeadField(int n) const = 0;
  virtual void SetHeadField(int n, const CString& value) = 0;
  // The link of the first line in the chain of the head now in the main mask; 0 when
  // it has none.
  virtual std::int64_t FirstLineLink() const = 0;
  // Reads the head of number by key 1 with its record lock, waiting through the lock
  // loop while another user holds it: kLocked when that wait was given up.
  enum class HeadRead { kFound, kMissing, kLocked };
  virtual HeadRead ReadHeadLocked(const CString& number) = 0;
  virtual void WriteHead() = 0;
  // Gives back the record lock ReadHeadLocked took.
  virtual void UnlockHead() = 0;
  // Empties the main mask's buffer, invalidates its record and refreshes the controls.
  virtual void ClearHead() = 0;
  // Deletes the document's lines and, with mode bit 2, its head; bit 1 looks the head
  // up by number first.
  virtual void DeleteDocument(const CString& number, int mode) = 0;
  // Keeps a copy of the head record and the line buffer (a document just stored), and
  // puts it back into the buffers: the follow-ups read their sources into them before
  // the stored document is printed.
  virtual void KeepDocument() = 0;
  virtual void RestoreKeptDocument() = 0;
  // The key text of the document being edited (its old key); empty when none.
  virtual CString PendingKey() const = 0;
  virtual void RefreshControls() = 0;

  // The main mask browses by its first key again.
  virtual void UseFirstKeyPath() = 0;

  // ---- lines (the position mask's line buffer) ----
  virtual void ClearLines() = 0;
  // Loads the chain of the head in the main mask (as new lines with asNew); answers the
  // line count, -1 when there were more lines than the buffer holds.
  virtual int ReadLines(bool asNew) = 0;
  // Stores the buffer's lines as the chain of the head.
  virtual void WriteLines() = 0;
  virtual int LineCount() const = 0;
  // Line n of the buffer into the position record; ClearLineRecord empties the record.
  virtual void LoadLine(int n) = 0;
  virtual void ClearLineRecord() = 0;
  virtual void StoreLine(int n) = 0;
  virtual void DeleteLine(int n) = 0;
  // About the position record.
  virtual bool LineIsText() const = 0;
  virtual CString LineField(int n) const = 0;
  virtual void SetLineField(int n, const CString& value) = 0;
  // Reads the stored line at link into the position record (not the line buffer) and
  // answers through next the link of the line after it in its chain (0 after the last);
  // false when it cannot be read.
  virtual bool ReadChainLine(std::int64_t link, std::int64_t* next) = 0;
  // Writes the position record back as the stored line at link.
  virtual void WriteLineAt(std::int64_t link) = 0;
  // The document's totals (beleg_summe).
  virtual void ComputeTotals() = 0;

  // ---- bookings ----
  virtual void RunDocumentBooking(int function) = 0;
  virtual int BookLines(int first, bool reversal) = 0;

  // ---- forms ----
  // Whether the form folder holds the form file of that full path.
  virtual bool FormFileExists(const CString& path) const = 0;
  // The form folder, ending with a separator.
  virtual CString FormFolder() const = 0;
  virtual CString PositionShortName() const = 0;
  // The application's print name (empty in this program).
  virtual CString PrintName() const = 0;
  // Makes the form; throws QVTError when it cannot be loaded.
  virtual std::unique_ptr<DocumentForm> CreateForm(const FormRequest& request) = 0;
  // The identity-22 field from the main mask's values again.
  virtual void RecalcPrintCount() = 0;
};

}  // namespace qvtdocs
