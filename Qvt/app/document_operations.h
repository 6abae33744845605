// DocumentOperations: the document operations of a running document application as the
// record maintenance and the script bindings call them. The documents library above this
// one implements them and attaches them to the application (DocumentsOf,
// Qvt/app/documents/attached_documents.h; the program does it when it opens a document
// application); OperationsOf finds them through the application alone, so the record
// maintenance needs no link to the documents.
//
// Worker thread of the application only. Answers 163 (done) and 117 (cancelled).
#pragma once

#include <cstdint>

#include "Qvt/app/export.h"
#include "Qvt/app/qvt_app.h"

namespace qvtdocs {

class QVT_APP_API DocumentOperations : public QVTApp::Attachment {
 public:
  // ---- the document being worked on ----
  // The stored document read and locked (its record link), 0 for a new one.
  virtual void SetLockedDocument(std::int64_t link) = 0;
  virtual std::int64_t LockedDocument() const = 0;
  // The number of the document it was read as (the source number).
  virtual void SetSourceNumber(const CString& number) = 0;
  // The old key of a document being edited; empty when none.
  virtual void SetPendingKey(const CString& key) = 0;
  virtual CString PendingKey() const = 0;
  // The document's reversal is prepared and booked while on ("__storno" follows).
  virtual void SetReversal(bool on) = 0;
  virtual int LoadedKind() const = 0;
  // The function of the document head read (its job field).
  virtual int HeadFunction() const = 0;
  virtual CString DocumentNumber() const = 0;
  // Key entry starts over: the counter's next number (read last) is the number of the
  // next new document and the number it is booked under.
  virtual void TakeNextNumber(const CString& next) = 0;

  // ---- operations ----
  virtual void ShowDocumentNumber() = 0;
  virtual void BelegNummer() = 0;
  virtual int LockDocumentNumber() = 0;
  virtual int PrepareDocumentNumber() = 0;
  virtual void LoadDocumentLines() = 0;
  virtual int StoreDocument() = 0;
  // OK in the document's close: the number fixed, the document stored whole and printed
  // only once stored. 117 when the number was not fixed, 163 stored, 0 not stored.
  virtual int StoreAndPrintDocument() = 0;
  virtual int PrintDocument() = 0;
  // 0 when every output was made, 1 when printing again is locked, else the failure.
  virtual int PrintBeleg(std::int32_t first, std::int32_t last, bool single, bool spool, bool preview) = 0;
  virtual int RunLabelHook() = 0;

  // ---- for scripts ----
  // A new document of function: its parameters, the counter's number, no locked
  // document, the document function "paautojob". Answers 0.
  virtual int InitForScript(int function) = 0;
  // The document number becomes number; the document read (link) the locked one.
  virtual int StartForScript(const CString& number, std::int64_t link) = 0;
  // Prepares the number and stores the document: 0 when the number was prepared, else 1.
  virtual int StoreForScript() = 0;
};

// The operations attached to app; null before the documents library attached them.
inline DocumentOperations* OperationsOf(QVTApp& app) {
  return dynamic_cast<DocumentOperations*>(app.DocumentsAttachment());
}

}  // namespace qvtdocs
