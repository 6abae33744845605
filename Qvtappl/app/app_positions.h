// AppPositions: the record operations of a document application over its file set: the
// position lines (a chain of position records behind the head record in the main mask,
// loaded into and stored from the position mask's line buffer), copying referenced values
// into a record, recalculation, fetching the records external fields refer to, text lines
// and the document totals. The application owns it (QVTBaseApp::Positions()).
//
// The totals run the hooks of AppTotalsHooks; an application whose documents have script
// hooks for them gives its own (SetTotalsHooks), others run none.
//
// Used by the application's thread, as the application is.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"

class DField;
class QVTBaseApp;
class QVTMask;

// The six hooks of the document totals (beleg_summe), in the order it runs them: Prepare
// (only when the document sorts its lines), Begin, Init, then Pos for every article line
// and FirstPos once at the first, and End. Each answers -1 unless overridden.
class QVTAPPL_API AppTotalsHooks {
 public:
  virtual int OnBelegSummeBegin() { return -1; }
  virtual int OnBelegSummePos() { return -1; }
  virtual int OnBelegSummeFirstPos() { return -1; }
  virtual int OnBelegSummeEnd() { return -1; }
  virtual int OnBelegSummeInit() { return -1; }
  virtual int OnBelegSummePrepare() { return -1; }

 protected:
  ~AppTotalsHooks() = default;
};

class QVTAPPL_API AppPositions {
 public:
  explicit AppPositions(QVTBaseApp& app) : app_(app) {}
  AppPositions(const AppPositions&) = delete;
  AppPositions& operator=(const AppPositions&) = delete;

  // The hooks the totals run; null runs none. The hooks must outlive their use here.
  void SetTotalsHooks(AppTotalsHooks* hooks) { hooks_ = hooks; }
  AppTotalsHooks* TotalsHooks() const { return hooks_; }

  // Loads the position chain of the main mask's record into the lines after start;
  // answers the last line loaded, -1 when the line buffer filled before the chain ended.
  int ReadX(int start, int recalc);
  // Stores lines 1 to count as the chain of the main mask's record. Throws QVTError,
  // storing nothing, when the last ReadX could not load the whole chain.
  int WriteX(int count);
  int DeleteX(const char* key, int flags);
  // The set's file set closed: no head record is held back from WriteX any more.
  void SetClosed() { cutHead_ = 0; }

  // Copies referenced values into the mask's fields from field from on (only fields with
  // a flag of flagMask when it is not 0), fetching external records, and calculates.
  void SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask);
  void Recalc(QVTMask* mask, DField* field);
  void GetExtern(QVTMask* mask, DField* field, int unused = 0);
  int beleg_summe();

  // The position mask's current line is a text line, or an article line with the free
  // article marker.
  bool IsText();
  bool IsFree();
  // Makes the mask's buffer a text line of that text.
  void TextLine(QVTMask* mask, const char* text);

  // Set by runs that read documents with their positions: external fields are fetched
  // then even where a document application would leave them to its lines.
  std::int32_t positionFlags[2] = {0, 0};

 private:
  // The system field "__zeit" takes the time of day.
  void SetTimeField();
  // One field's part of SetCopy: its referenced value (after fetching the record for an
  // external field) and its calculation. True when either ran, which may have changed the
  // mask's record type and so its field array.
  bool CopyInto(QVTMask& mask, DField& field);
  // ReadX's walk over the chain that starts at link (not 0) into the lines after start;
  // answers the last line loaded, -1 when the line buffer filled first (its count set).
  int ReadChain(QVTMask& main, QVTMask& positions, int start, int recalc, std::int64_t link);
  // Returns every record of the position chain that starts at link to the free list.
  static void FreeChain(QVTMask& positions, std::int64_t link);

  QVTBaseApp& app_;
  AppTotalsHooks* hooks_ = nullptr;
  // The head record (main table position) whose chain ReadX could not load whole: its
  // lines must not be stored as its chain. 0 when none.
  std::int64_t cutHead_ = 0;
};
