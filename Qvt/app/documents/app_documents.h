// AppDocuments: the documents of a running document application (kind 2): the document
// state (loaded kind, locked document, number texts, follow-up number and link), the
// document number under the counter lock, loading a document's lines, storing and
// booking it, following up the partial quantities ("Teilmengen") of its source documents
// and printing it. It works through a DocumentHost (the application) and a DocumentUi
// (its windows); both must outlive it.
//
// Numbers: a new document takes the counter's number while the counter is locked; the
// lock is held until the document is stored or abandoned. A number typed over the
// counter's does not count the counter on.
//
// Used on the application's worker thread only. Table errors propagate as QVTError.
#pragma once

#include <cstdint>

#include "Qvt/app/documents/document_host.h"
#include "Qvt/app/documents/document_print.h"
#include "Qvt/app/documents/document_ui.h"
#include "Qvt/app/documents/export.h"

namespace qvtdocs {

inline constexpr const char* kTextRemainderQuestion = "%s trotz Restmenge erledigt ?";
// The number shown at the document's start was taken by another station meanwhile.
inline constexpr const char* kTextNumberChanged =
    "Die Belegnummer %s ist inzwischen vergeben.\nDer Beleg erh\xE4lt die Nummer %s.";
inline constexpr const char* kTextStoreFailed = "Beleg %s nicht gespeichert: ";
// A changed document whose stored lines (to be booked back) are more than the buffer holds.
inline constexpr const char* kTextStoredLinesUnread = "die gespeicherten Positionen von Beleg %s passen nicht in den Puffer";
inline constexpr const char* kTextPrintFailed = "Beleg %s gespeichert, nicht gedruckt: ";
inline constexpr const char* kTextSourceLocked = "Beleg-Nr.: %s ist gesperrt - Teilmengen nicht verbucht";
// The message box answer that closes a source without booking its remainder.
inline constexpr int kAnswerCloseWithoutBooking = 135;

class QVTDOCS_API AppDocuments {
 public:
  AppDocuments(DocumentHost& host, DocumentUi& ui);

  // ---- state ----
  int LoadedKind() const { return loadedKind_; }
  void SetLoadedKind(int kind) { loadedKind_ = kind; }
  // The record link of the stored document loaded and locked; 0 for a new document.
  std::int64_t LockedDocument() const { return locked_; }
  void SetLockedDocument(std::int64_t link) { locked_ = link; }
  const CString& DocumentNumber() const { return number_; }
  void SetDocumentNumber(const CString& number) { number_ = number; }
  const CString& SourceNumber() const { return sourceNumber_; }
  void SetSourceNumber(const CString& number) { sourceNumber_ = number; }
  const CString& CounterNumber() const { return counter_; }
  // No document is worked on: the counter's number next (as read last, without its lock)
  // is the number of the next new document.
  void TakeNextNumber(const CString& next);
  const CString& FollowUpNumber() const { return followUpNumber_; }
  // The stored line of the stored document the follow-up reads next; 0 = none.
  std::int64_t FollowUpLink() const { return followUpLink_; }
  void SetFollowUpLink(std::int64_t link) { followUpLink_ = link; }
  DocumentPrinter& Printer() { return printer_; }

  // ---- numbers ----
  // Fills "__qbelegname", "__quellbeleg", "__belegname" and "__beleg".
  void ShowDocumentNumber();
  // Publishes a new number to the script (hook 47), then runs hook 4.
  void BelegNummer();
  // Locks the counter, waiting through the UI while another user holds it: shellcmd::kOk, or
  // shellcmd::kEscape when the wait was given up (no lock is held then).
  int LockDocumentNumber();
  // Fixes the number of the document (hooks 12 and 13): shellcmd::kOk or shellcmd::kEscape.
  int PrepareDocumentNumber();

  // ---- loading, storing ----
  void LoadDocumentLines();
  // Books, writes and follows up the document: shellcmd::kOk. The bookings, lines, head, counter
  // step, the follow-ups of its sources and the deletes its parameters ask for are stored
  // together or not at all: when one fails, what was written is taken back, the document
  // is back in the buffers, the failure is shown with it, and the answer is 0.
  int StoreDocument();
  // OK in the document's close: fixes the number (shellcmd::kEscape when that is cancelled),
  // runs hook 46, stores the document as StoreDocument does and prints it once it is
  // stored, with its print hooks; the print's marks on the head are stored after it.
  int StoreAndPrintDocument();
  // Works through the chain of source documents; answers 0.
  int ProcessFollowUps();
  // Matches the lines of the stored document against the source in the line buffer and
  // closes or rewrites the source; answers 1 when a next source number was taken.
  int BookRemainders();

  // ---- for scripts ----
  // A new document of function: its parameters read when the function changes, the
  // counter's number as document number, no locked document, the document function
  // "paautojob". Answers 0.
  int InitForScript(int function);
  // The document number takes number; the document at link becomes the locked one.
  int StartForScript(const CString& number, std::int64_t link);
  // No reversal; the number prepared and, when it was, the document stored; the counter
  // read again. 0 when the number was prepared, else 1.
  int StoreForScript();

  // ---- printing and labels ----
  // Fixes the number and prints the document with its print hooks: shellcmd::kOk or shellcmd::kEscape.
  int PrintDocument();
  // Hook 60 without parent window; answers 0.
  int RunLabelHook();

 private:
  int Store(bool print);
  // Books the stored lines of the locked document as a reversal (inside the store that
  // stores its changed form); the document in the buffers stays as edited.
  void ReverseStoredForm(int function);
  // Prints the stored document with its print hooks and stores the head's print marks;
  // reread: the head in the buffer is a kept copy, the stored one is read to take them.
  void PrintStored(const CString& number, bool reread);
  bool NewNumberApplies() const { return locked_ == 0 || loadedKind_ != host_.Function(); }
  // Reads the line at the follow-up link and moves the link on; false at the end.
  bool ReadFollowUpLine();
  int TakeNextSourceNumber();
  int MatchRemainderLine();
  void SaveRemainder(int kind);
  void CloseSource(const CString& number);
  bool FollowUpSource();
  // Deletes line n and the text lines after it.
  void DeleteItemWithTexts(int n);

  DocumentHost& host_;
  DocumentUi& ui_;
  DocumentPrinter printer_;
  int loadedKind_ = 0;
  std::int64_t locked_ = 0;
  CString number_;
  CString sourceNumber_;
  CString counter_;
  // The number the window showed for the next new document (TakeNextNumber); empty once
  // the number is fixed.
  CString shownNumber_;
  CString followUpNumber_;
  std::int64_t followUpLink_ = 0;
  std::int64_t followUpLine_ = 0;  // the stored line read last
};

}  // namespace qvtdocs
