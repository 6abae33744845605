// QVTFib: an output rule ("Ausgabevorschrift") bound to a running application for one
// accounting transfer. For every record the transfer offers, the rule's groups whose
// event mask shares a bit with the record's events copy (slot 2), calculate (3), output
// one booking into the booking text file (5) and write their target record (6), after
// the condition slot 0 let them. Before a write slot the target record is locked through
// the lock loop; a record whose lock is refused or given up is not written (its group's
// write slot is skipped), and the records so left out are counted for the end report.
//
// Output numbers, lengths and types above 999 or negative do not fit the booking file's
// three places and are refused when the rule is loaded.
//
// Used by the transfer's thread only.
#pragma once

#include <cstdint>

#include "Qvt/rules/booking_text_file.h"
#include "Qvt/rules/export.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtcom/store/qvterror.h"

class QVTBaseApp;

class QVTRULES_API QVTFibError : public QVTError {
 public:
  explicit QVTFibError(const char* text, std::int32_t errorClass = 0, std::int32_t code = 0)
      : QVTError(text, errorClass, code) {}
};

class QVTRULES_API QVTFib : public QVTBUDoc {
 public:
  // Loads the rule file (a name in the form folder) and binds it to the application.
  // Throws QVTFibError ("Fehler beim Laden der Buchungsvorschrift<name>", "Falsche
  // Anwendung für diese Buchungsvorschrift", the binding's text, an output item that does
  // not fit) or QVTError ("Fehler beim Laden des Formulars <name>").
  QVTFib(const CString& ruleName, QVTBaseApp& application);

  // True without "QVTBU@CONDITION", else its answer is not 0.
  bool Condition();
  // Creates the booking text file; throws QVTFibError when it cannot be made.
  void OpenBookingFile();
  // Processes the groups for the application's current record.
  void ProcessGroups(int eventBits, bool calculate);
  // Writes out and closes the booking text file and answers its name; throws QVTFibError
  // (the partial file removed) when the file cannot be written.
  std::string CloseBookingFile();
  // Records whose write was left out because their lock was refused.
  int LockFailures() const { return lockFailures_; }
  // The end report of the left-out records; empty when there were none.
  CString LockFailureReport() const;

  const CString& RuleName() const { return ruleName_; }
  const std::string& BookingFileName() const { return file_.Name(); }

 private:
  bool Fires(const CBUGroup& group, int slot);
  void Output(CPSGroup& group);
  void CheckOutputItems();

  CString ruleName_;
  BookingTextFile file_;
  int lockFailures_ = 0;
};
