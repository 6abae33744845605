// Document numbers, loading and storing of AppDocuments; the follow-up of partial
// quantities is in follow_ups.cpp.
#include "Qvt/app/documents/app_documents.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "Qvt/app/documents/document_values.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/store_unit.h"

namespace qvtdocs {

namespace {

// The wait cursor for the life of the scope.
class WaitCursorScope {
 public:
  explicit WaitCursorScope(DocumentUi& ui) : ui_(ui) { ui_.WaitCursor(true); }
  ~WaitCursorScope() { ui_.WaitCursor(false); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  DocumentUi& ui_;
};

}  // namespace

AppDocuments::AppDocuments(DocumentHost& host, DocumentUi& ui) : host_(host), ui_(ui), printer_(host, ui) {}

void AppDocuments::ShowDocumentNumber() {
  const int function = host_.Function();
  const bool fromSource = host_.AppKind() == kAppKindDocuments && loadedKind_ != function;
  auto show = [&](const char* symbol, const CString& value) {
    if (host_.HasSystemField(symbol)) host_.SetSystemField(symbol, value);
  };
  show("__qbelegname", fromSource ? host_.FunctionName(loadedKind_) : CString());
  show("__quellbeleg", fromSource ? sourceNumber_ : CString());
  if (host_.AppKind() == kAppKindDocuments) {
    show("__belegname", host_.ParameterText("paname"));
    show("__beleg", number_);
  } else {
    show("__belegname", host_.MainKeyLabel());
    show("__beleg", host_.MainKey());
  }
}

void AppDocuments::BelegNummer() {
  if (NewNumberApplies()) {
    host_.SetScriptVariable("AppBelegNummer", number_);
    host_.SetScriptVariable("AppBelegArt", std::to_string(host_.Function()));
    host_.RunHook(kHookDocumentNumber, true);
  }
  host_.RunHook(kHookNetDate, true);
}

void AppDocuments::TakeNextNumber(const CString& next) {
  shownNumber_ = next;
  counter_ = next;
  number_ = next;
  sourceNumber_ = next;
}

int AppDocuments::LockDocumentNumber() {
  if (host_.TryLockCounter()) return shellcmd::kOk;
  return ui_.WaitForCounter(host_) ? shellcmd::kOk : shellcmd::kEscape;
}

int AppDocuments::PrepareDocumentNumber() {
  if (host_.RunHook(kHookPreFixUp, true) > 0) return shellcmd::kEscape;
  if (LockDocumentNumber() != shellcmd::kOk) return shellcmd::kEscape;
  counter_ = host_.LoadCounter();
  if (NewNumberApplies()) {
    // The window showed the number the counter had when the document was begun; another
    // station may have stored under it meanwhile. The user learns the number it gets.
    const CString shown = std::exchange(shownNumber_, CString());
    number_ = counter_;
    if (!TrimmedNumber(shown).empty() && TrimmedNumber(shown) != TrimmedNumber(number_))
      ui_.ShowMessage(FillIn(FillIn(kTextNumberChanged, TrimmedNumber(shown)).c_str(), TrimmedNumber(number_)));
    if (locked_ == 0) sourceNumber_ = counter_;
    host_.SetMainKey(number_);
    host_.RunHook(kHookPostFixUp, true);
  }
  BelegNummer();
  return shellcmd::kOk;
}

void AppDocuments::LoadDocumentLines() {
  const WaitCursorScope wait(ui_);
  host_.ClearLines();
  host_.UseFirstKeyPath();
  const int function = host_.Function();
  loadedKind_ = locked_ != 0 ? FieldNumber(host_.HeadField(4)) : function;
  if (locked_ != 0 && loadedKind_ == function) number_ = sourceNumber_;
  BelegNummer();
  if (locked_ == 0) {
    host_.SetHeadField(2, "0");
    host_.SetHeadField(4, std::to_string(function));
    host_.SetMainKey(number_);
    return;
  }
  const bool source = loadedKind_ != function;
  host_.SetHeadField(2, source ? "0" : "1");
  if (source) host_.SetHeadField(4, std::to_string(function));
  if (host_.ReadLines(source) < 0) {
    host_.ClearLines();
    ui_.ShowNumberedMessage(26);
  } else if (source) {
    host_.BookLines(1, false);
  }

  // A one-position function keeps the lines up to its second item of an edited document.
  const int single = host_.ParameterInt("paeinzelbeleg");
  if (single > 0 && loadedKind_ == single && !host_.PendingKey().empty() && host_.HasIdentity(kIdentHeadFlag) &&
      FieldNumber(host_.Identity(kIdentHeadFlag)) != 0) {
    int items = 0;
    for (int n = 1; n <= host_.LineCount(); ++n) {
      host_.LoadLine(n);
      if (host_.LineIsText() || ++items < 2) continue;
      while (host_.LineCount() >= n) host_.DeleteLine(n);
      break;
    }
  }
  if (host_.HasIdentity(kIdentFinished) && host_.ParameterInt("pafertigkz") != 0) {
    for (int n = host_.LineCount(); n >= 1; --n) {
      host_.LoadLine(n);
      if (host_.LineIsText() || host_.Identity(kIdentFinished) == "1") host_.DeleteLine(n);
    }
  }
  if (source && host_.ParameterInt("paposcount") != 0) {
    host_.SetScriptVariable("AppCurrentPos", "1");
    host_.RunHook(kHookAutoPositionNumber, true);
  }
}

int AppDocuments::StoreDocument() { return Store(false); }

int AppDocuments::StoreAndPrintDocument() {
  if (PrepareDocumentNumber() == shellcmd::kEscape) return shellcmd::kEscape;
  host_.RunHook(kHookDocumentSave, false);
  return Store(true);
}

int AppDocuments::Store(bool print) {
  const WaitCursorScope wait(ui_);
  const CString number = host_.MainKey();
  host_.SetSystemField("__beleg", number);
  const int function = host_.Function();
  if (NewNumberApplies()) {
    host_.SetHeadField(2, "0");
    host_.SetHeadField(4, std::to_string(function));
  }
  // The bookings, the lines, the head, the counter, the follow-ups of the sources and the
  // deletes are one store: a failure (or the end of the process) on the way takes back
  // what was written, and nothing is printed. The follow-ups read their sources into the
  // buffers: the document is kept, for the print and for a store taken back.
  const bool followUps = !host_.NoLines() && (host_.ParameterInt("parest") != 0 ||
                                              host_.ParameterInt("paaufruf") != 0 ||
                                              host_.ParameterInt("parestbeleg") != 0);
  const int deletion = host_.NoLines()                              ? 0
                       : host_.ParameterInt("panabuloe") != 0       ? 3
                       : host_.ParameterInt("parestpos") != 0       ? 1
                                                                    : 0;
  const bool keep = followUps || deletion != 0;
  CString written;
  bool stored = false;
  bool kept = false;
  auto wrote = [&](const char* what) { written += written.empty() ? what : CString(", ") + what; };
  try {
    {
      qvtdb::StoreUnit unit;
      // A stored document stored again in its own kind (a change) first books its stored
      // form back, in the same store: a store that does not happen leaves its bookings.
      if (host_.ReversalCount() == 0 && !NewNumberApplies()) ReverseStoredForm(function);
      host_.RunDocumentBooking(function);
      wrote("Buchungen");
      host_.SetSystemField("__beleg", "");
      if (host_.ReversalCount() != 0) {
        unit.Commit();
        return shellcmd::kOk;
      }
      if (!host_.NoLines()) {
        host_.WriteLines();
        wrote("Positionen");
      }
      if (host_.ParameterInt("pafreigabe") != 0 && host_.HasIdentity(kIdentHeadFlag))
        host_.SetIdentity(kIdentHeadFlag, "1");
      host_.WriteHead();
      wrote("Kopf");
      // The counter counts on only when its number was stored: a number typed over it in
      // the key field leaves the counter.
      if (!counter_.empty() && number_ == counter_ && TrimmedNumber(number) == TrimmedNumber(counter_))
        host_.StepCounter();
      if (keep) {
        host_.KeepDocument();
        kept = true;
      }
      if (followUps) {
        // The follow-ups walk the chain of the head just written (its lines have their
        // links only now).
        followUpLink_ = host_.FirstLineLink();
        ProcessFollowUps();
        wrote("Teilmengen");
      }
      if (deletion != 0) host_.DeleteDocument(number, deletion);
      unit.Commit();
    }
    stored = true;
    if (print) {
      if (kept) host_.RestoreKeptDocument();
      PrintStored(number, kept);
    }
  } catch (const QVTError& error) {
    host_.SetSystemField("__beleg", "");
    ui_.Beep();
    if (!stored) {
      if (kept) {
        host_.RestoreKeptDocument();
        host_.RefreshControls();
      }
      CString text = FillIn(kTextStoreFailed, number) + error.ErrorText().GetData();
      if (!written.empty()) text += "\n(zur\xFC" "ckgenommen: " + written + ")";
      ui_.ShowWarning(text);
      return 0;
    }
    ui_.ShowWarning(FillIn(kTextPrintFailed, number) + error.ErrorText().GetData());
  }
  if (!host_.NoLines()) host_.ClearLines();
  host_.ClearHead();
  return shellcmd::kOk;
}

void AppDocuments::ReverseStoredForm(int function) {
  // The document as edited waits while the stored lines are read into the buffer and
  // booked as a reversal; it comes back however that ends.
  host_.KeepDocument();
  const int count = host_.ReversalCount();
  const bool shown = host_.HasSystemField("__storno");
  auto restore = [&] {
    host_.SetReversalCount(count);
    if (shown) host_.SetSystemField("__storno", std::to_string(count));
    host_.RestoreKeptDocument();
  };
  try {
    if (!host_.NoLines()) {
      host_.ClearLines();
      if (host_.ReadLines(false) < 0) throw QVTError(FillIn(kTextStoredLinesUnread, number_).c_str());
    }
    host_.SetReversalCount(count + 1);
    if (shown) host_.SetSystemField("__storno", std::to_string(count + 1));
    host_.RunDocumentBooking(function);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void AppDocuments::PrintStored(const CString& number, bool reread) {
  if (host_.ReversalCount() != 0) return;
  auto mark = [&](int id) { return host_.HasIdentity(id) ? host_.Identity(id) : CString(); };
  const CString printedIn = mark(kIdentPrintedIn);
  const CString outputKind = mark(kIdentOutputKind);
  printer_.PrintBeleg(1, host_.LineCount(), false, false, false);
  host_.RunHook(kHookPrintSpecial, true);
  host_.RunHook(kHookDirectDebit, true);
  host_.RunHook(kHookPositionLabel, true);
  // What the print marked on the head (printed in this function, sent) is stored with it.
  const CString printedNow = mark(kIdentPrintedIn);
  const CString outputNow = mark(kIdentOutputKind);
  if (printedNow == printedIn && outputNow == outputKind) return;
  if (reread) {
    // A document its store deleted keeps no marks.
    if (host_.ReadHeadLocked(number) != DocumentHost::HeadRead::kFound) return;
    if (host_.HasIdentity(kIdentPrintedIn)) host_.SetIdentity(kIdentPrintedIn, printedNow);
    if (host_.HasIdentity(kIdentOutputKind)) host_.SetIdentity(kIdentOutputKind, outputNow);
  }
  qvtdb::StoreUnit unit;
  host_.WriteHead();
  unit.Commit();
  if (reread) host_.UnlockHead();
}

int AppDocuments::PrintDocument() {
  if (PrepareDocumentNumber() == shellcmd::kEscape) return shellcmd::kEscape;
  if (host_.ReversalCount() == 0) {
    printer_.PrintBeleg(1, host_.LineCount(), false, false, false);
    if (host_.ReversalCount() == 0) {
      host_.RunHook(kHookPrintSpecial, true);
      host_.RunHook(kHookDirectDebit, true);
      host_.RunHook(kHookPositionLabel, true);
    }
  }
  return shellcmd::kOk;
}

int AppDocuments::InitForScript(int function) {
  if (function != host_.Function()) host_.ReadParameters(function);
  host_.SetFunction(function);
  if (host_.HasSystemField("__job")) host_.SetSystemField("__job", std::to_string(function));
  counter_ = host_.LoadCounter();
  number_ = counter_;
  locked_ = 0;
  loadedKind_ = host_.ParameterInt("paautojob");
  return 0;
}

int AppDocuments::StartForScript(const CString& number, std::int64_t link) {
  number_ = number;
  locked_ = link;
  return 0;
}

int AppDocuments::StoreForScript() {
  // A script's store is never the reversal of a change.
  if (host_.HasSystemField("__storno")) host_.SetSystemField("__storno", "0");
  const bool prepared = PrepareDocumentNumber() == shellcmd::kOk;
  if (prepared) StoreDocument();
  counter_ = host_.LoadCounter();
  return prepared ? 0 : 1;
}

int AppDocuments::RunLabelHook() {
  host_.RunHook(kHookLabel, false);
  return 0;
}

}  // namespace qvtdocs
