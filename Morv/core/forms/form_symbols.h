// FormSymbols: the symbols a form, info list or mask document (morv_doc.h) hands out to
// new groups and items, unique within the document: the proposal itself while it is
// free, else its base with a running number. A batch of new symbols answers from an
// index instead of searching every item. Part of the document, on its GUI thread.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "Qvtappl/tools/tools_string.h"

class QVTPrintDoc;

class FormSymbols {
 public:
  // The number the first numbered symbol of a document takes.
  static constexpr std::int32_t kFirstRunningNumber = 100;

  // doc is the document whose groups and items hold the symbols; it owns the part.
  explicit FormSymbols(QVTPrintDoc& doc) : doc_(doc) {}
  FormSymbols(const FormSymbols&) = delete;
  FormSymbols& operator=(const FormSymbols&) = delete;

  // A symbol that no group or item holds: the proposal itself while it is free, else its
  // base (trailing digits stripped; the holder's standard symbol for an empty base)
  // followed by the running number. Throws QVTError "Fehler in der Symbolvergabe" for an
  // empty proposal that nothing holds, and when the running number is used up.
  CString MakeUniqueSymbol(const CString& proposal);
  // A batch of new symbols: while one runs, MakeUniqueSymbol answers from an index of
  // the symbols the document held when it began and of those it handed out since,
  // instead of searching every item. The caller promises that nothing else names or
  // renames objects meanwhile. Batches nest; the index goes with the outermost.
  void BeginSymbolBatch();
  void EndSymbolBatch();
  // "zz" before a field name of two or more characters that lacks it, then unique.
  CString MakeFieldSymbol(const CString& fieldName);
  std::int32_t RunningNumber() const { return runningNumber_; }
  // The canvas continues the number for symbols that pasted objects take among
  // themselves.
  void SetRunningNumber(std::int32_t number) { runningNumber_ = number; }

 private:
  QVTPrintDoc& doc_;
  std::int32_t runningNumber_ = kFirstRunningNumber;
  std::int32_t symbolBatches_ = 0;
  std::unordered_set<CString> symbolIndex_;  // while symbolBatches_ > 0
};
