// QVTBU: a booking rule (".bu") bound to a running application for its bookings. Storing
// a document runs it over the document's head and lines (AppBooking); each run walks the
// rule's groups whose trigger bits ("Verarbeiten bei") share a bit with the run's mask,
// and in each group the phases 0 to 8 in order: 0 the condition, 1 read the target record
// (locked) and copy it into the working record, 3 calculate, 4 copy back, 6 write,
// 7 delete, 8 follow the read record's links, running the groups of bit 16 ("Rekursion")
// for each linked record. A phase acts when it is enabled and its function, if it has
// one, answers non-zero; the group is released after its phases.
//
// A recursion follows links from record to record: a link already followed in the same
// run, or a chain deeper than kMaxRecursionDepth, ends the run with a QVTBUError instead
// of looping for ever over a cycle of links.
//
// Used by one thread at a time (the application's worker).
#pragma once

#include <cstdint>
#include <set>

#include "Qvt/rules/export.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtcom/store/qvterror.h"

class RuleRunHost;
class QVTBaseApp;

class QVTRULES_API QVTBUError : public QVTError {
 public:
  explicit QVTBUError(const char* text, std::int32_t errorClass = 0, std::int32_t code = 0)
      : QVTError(text, errorClass, code) {}
};

class QVTRULES_API QVTBU : public QVTBUDoc {
 public:
  // Trigger bits of the runs.
  static constexpr int kTriggerStart = 1;
  static constexpr int kTriggerItem = 2;
  static constexpr int kTriggerText = 4;
  static constexpr int kTriggerEnd = 8;
  static constexpr int kTriggerRecursion = 16;
  static constexpr int kTriggerBase = 32;
  static constexpr int kTriggerFreeItem = 64;
  static constexpr int kTriggerEditedLine = 128;
  // Result bit: the working record (the line) changed and must be written back.
  static constexpr int kLineChanged = 0x40;
  static constexpr int kMaxRecursionDepth = 64;

  // Loads the rule file (a name in the form folder) and binds it to the application.
  // host (may be null) chooses the copy of a read record. Throws QVTBUError:
  // "Fehler beim Laden der Buchungsvorschrift<name>", "Falsche Anwendung für diese
  // Buchungsvorschrift", or the binding's error text.
  QVTBU(const CString& fileName, QVTBaseApp& application, RuleRunHost* host = nullptr);

  // One run over the groups; link is the start link of a recursion (0: none). Answers the
  // OR of the phases' results (a recursion's result replaces it).
  int Run(int mask, bool reversal, std::int64_t link = 0);
  // Empties the value of every data item of every group.
  void ClearDataItems();

  const CString& FileName() const { return fileName_; }

 private:
  int RunGroups(int mask, bool reversal, std::int64_t link);
  // True when the slot is enabled and its function, if any, answers non-zero.
  bool Fires(const CBUGroup& group, int slot);
  int FollowLinks(CBUGroup& group, bool reversal, std::int64_t link);
  void CopyReadRecord(CBUGroup& group);

  CString fileName_;
  QVTBaseApp* application_;
  RuleRunHost* host_;
  int depth_ = 0;
  std::set<std::int64_t> followed_;  // links followed in the current top-level run
};
