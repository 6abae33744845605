// The follow-up of partial quantities ("Teilmengen") of AppDocuments. After a document
// was stored, its sources are worked through: the source it was loaded from, then each
// source whose number a text line of the stored document carries in its fourth field.
// Each source head is read with its record lock; its lines are matched against the
// stored document's lines (hooks 17 to 20); a source left without open items is closed
// (its lines deleted, its head deleted or kept), one with open items is written back.
//
// The follow-up link walks the stored document's chain: each step reads the line at the
// link and moves the link to the line after it, so the walk ends with the chain. The
// stored lines are read into the position record only; the line buffer holds the
// source's lines meanwhile.
#include <cstdlib>
#include <string>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/documents/document_values.h"
#include "Qvtcom/store/qvterror.h"

namespace qvtdocs {

namespace {

constexpr int kParestKindMask = 0x0F;
constexpr int kParestKeepHead = 0x20;
constexpr int kParestFlagHead = 0x40;

}  // namespace

int AppDocuments::ProcessFollowUps() {
  followUpNumber_.clear();
  host_.RunHook(kHookFollowUpInit, true);
  bool pending = number_ != sourceNumber_;
  if (pending) followUpNumber_ = sourceNumber_;
  while (pending || followUpLink_ != 0) {
    if (pending) {
      // Pending again when the source's remainder run took the next source's number.
      pending = FollowUpSource();
    } else if (ReadFollowUpLine() && host_.LineIsText()) {
      pending = TakeNextSourceNumber() != 0;
    }
  }
  return 0;
}

// One source: read with its lock, then deleted, matched or left alone. True when the
// next source's number was taken meanwhile.
bool AppDocuments::FollowUpSource() {
  const CString number = followUpNumber_;
  host_.ClearLines();
  ui_.StatusText(number + " laden");
  const DocumentHost::HeadRead read = host_.ReadHeadLocked(number);
  if (read == DocumentHost::HeadRead::kLocked) {
    // Another user holds the source and the wait was given up: it is not rewritten
    // without its lock.
    ui_.ShowMessage(FillIn(kTextSourceLocked, number));
    return false;
  }
  if (read == DocumentHost::HeadRead::kMissing) return false;
  host_.RefreshControls();
  const int check = host_.RunHook(kHookFollowUpCheck, true);
  const int kind = FieldNumber(host_.HeadField(4));
  const int called = host_.ParameterInt("paaufruf");
  const int followed = host_.ParameterInt("parest") & kParestKindMask;
  bool taken = false;
  if (check == 2 || (called > 0 && kind == called)) {
    ui_.StatusText("Beleg-Nr.: " + number + " l\xF6schen");
    host_.DeleteDocument(number, 3);
  } else if (check == 3 || (followed > 0 && kind == followed)) {
    if (host_.ReadLines(false) > 0) taken = BookRemainders() != 0;
  }
  host_.UnlockHead();
  return taken;
}

bool AppDocuments::ReadFollowUpLine() {
  followUpLine_ = followUpLink_;
  if (!host_.ReadChainLine(followUpLine_, &followUpLink_)) {
    followUpLink_ = followUpLine_ = 0;
    return false;
  }
  return true;
}

int AppDocuments::TakeNextSourceNumber() {
  const CString next = host_.LineField(4);
  if (next.empty() || FieldNumber(next) == 0) return 0;
  followUpNumber_ = next;
  host_.SetLineField(4, "0");
  host_.WriteLineAt(followUpLine_);
  return 1;
}

int AppDocuments::BookRemainders() {
  ui_.StatusText("Teilmengen verbuchen");
  const int found = host_.RunHook(kHookRemainderFound, true);
  // The source's own number: a text line met below may take the next source's number.
  const CString source = followUpNumber_;
  bool taken = false;
  while (followUpLink_ != 0 && host_.LineCount() > 0 && !taken && found <= 0) {
    if (!ReadFollowUpLine()) break;
    if (host_.LineIsText()) {
      taken = TakeNextSourceNumber() != 0;
    } else {
      MatchRemainderLine();
    }
  }
  bool remainder = false;
  for (int n = 1; n <= host_.LineCount() && !remainder; ++n) {
    host_.LoadLine(n);
    remainder = !host_.LineIsText();
  }
  const int kind = FieldNumber(host_.HeadField(4));
  if (remainder && host_.ParameterInt("parestfra") != 0) {
    ui_.Beep();
    const int answer = ui_.AskYesNo(FillIn(kTextRemainderQuestion, host_.DisplayKey()));
    if (answer == 6) {  // yes: the remainder is booked out as a reversal of the source
      host_.SetReversalCount(host_.ReversalCount() + 1);
      host_.SetSystemField("__storno", std::to_string(host_.ReversalCount()));
      try {
        host_.RunDocumentBooking(kind);
      } catch (...) {
        host_.SetReversalCount(host_.ReversalCount() - 1);
        host_.SetSystemField("__storno", std::to_string(host_.ReversalCount()));
        throw;
      }
      host_.SetReversalCount(host_.ReversalCount() - 1);
      host_.SetSystemField("__storno", std::to_string(host_.ReversalCount()));
      remainder = false;
    } else if (answer == kAnswerCloseWithoutBooking) {
      remainder = false;
    }
  }
  if (remainder) {
    SaveRemainder(kind);
  } else {
    CloseSource(source);
  }
  return taken ? 1 : 0;
}

// The source keeps its open items: its totals and hook 16 run in its own function.
void AppDocuments::SaveRemainder(int kind) {
  const int function = host_.Function();
  try {
    host_.SetFunction(kind);
    host_.ComputeTotals();
    host_.ReadParameters(kind);
    host_.RunHook(kHookRemainderSave, true);
    host_.SetFunction(function);
    host_.ReadParameters(function);
  } catch (const QVTError& error) {
    host_.SetFunction(function);
    host_.ReadParameters(function);
    ui_.Beep();
    ui_.ShowWarning(error.ErrorText().GetData());
  }
  host_.WriteLines();
  host_.WriteHead();
  host_.ClearLines();
  host_.UnlockCounter();
}

// Nothing of the source is open any more.
void AppDocuments::CloseSource(const CString& number) {
  const int rest = host_.ParameterInt("parest");
  if ((rest & kParestKeepHead) != 0) {
    if ((rest & kParestFlagHead) != 0 && host_.HasIdentity(kIdentHeadFlag)) {
      host_.SetIdentity(kIdentHeadFlag, "1");
      host_.WriteHead();
    }
    host_.DeleteDocument(number, 0);
  } else {
    host_.DeleteDocument(number, 2);
  }
}

int AppDocuments::MatchRemainderLine() {
  host_.RunHook(kHookPositionInit, true);
  const int n = host_.RunHook(kHookPositionSearch, true);
  if (n <= 0 || n > host_.LineCount()) return 0;
  const int found = host_.RunHook(kHookPositionFound, true);
  if (found != 0 && found != -1) {
    host_.RunHook(kHookPositionSave, true);
    host_.StoreLine(n);
  } else {
    DeleteItemWithTexts(n);
  }
  return 0;
}

void AppDocuments::DeleteItemWithTexts(int n) {
  host_.DeleteLine(n);
  while (n <= host_.LineCount()) {
    host_.LoadLine(n);
    if (!host_.LineIsText()) break;
    host_.DeleteLine(n);
  }
}

}  // namespace qvtdocs
