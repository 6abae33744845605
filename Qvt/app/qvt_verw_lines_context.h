// The maintenance's answers to its line items: the lines (LinesContext) and their window
// (LineWindowContext) see the maintenance only through these.
//
// Threads: the maintenance's worker; the line window's posts come from the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qvt/app/lines/line_window.h"
#include "Qvt/app/lines/maintenance_lines.h"

// Connects the line items to the maintenance with two separate adapters that hold a reference to
// the same QVTVerw. VerwLinesContext answers the line editing directly, with calls that take
// effect or return a value at once. VerwLineWindowContext serves the line window and mostly posts,
// so that the window's input is handled later by the maintenance and not inside the window's own
// call.
class QVTVerw;

class VerwLinesContext final : public LinesContext {
 public:
  // Binds the reference and nothing more; explicit keeps a QVTVerw from being turned into a
  // context by an unnoticed conversion.
  explicit VerwLinesContext(QVTVerw& verw) : verw_(verw) {}
  VerwLinesContext(const VerwLinesContext&) = delete;
  VerwLinesContext& operator=(const VerwLinesContext&) = delete;

  // ---- opening a maintenance from a line ----
  bool FindAppEntry(const CString& name, AppRecord& entry) override;
  bool HasMainFrame() const override;
  QVTVerw* OpenMaintenanceOf(const AppRecord& entry) override;
  // The unique_ptr by value makes the handover of the key visible in the signature: callers have
  // to move it in.
  void StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result,
                              int command) override;

  std::int32_t GetAppMode() const override;
  void SetAppMode(std::int32_t mode) override;
  std::int32_t AppKind() const override;
  void SetChanged(bool changed) override;
  void RestartFunction() override;
  std::int32_t UserLevel() const override;

  MaintenanceWindow* Window() const override;
  void Refuse() override;
  void ShowNumbered(int n, const CString& argument) override;
  void ShowError(const CString& text) override;

  QVTPrintDoc* GetMask() const override;
  int RunHook(std::int32_t id) override;
  QVTMask* RoleMask(std::int32_t role) const override;
  DField* JobField(std::int32_t code) const override;
  DField* AppSymbol(const char* symbol) override;
  void SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) override;
  void Recalc(QVTMask* mask) override;
  CString GetMaskName(QVTMask* mask) override;
  bool PositionIsText() override;
  int BookLine(int line, bool reversal) override;

  // The result belongs to the caller and may be null, which means that there are no position lines
  // to edit.
  std::unique_ptr<MaskLineBuffer> MakeLineBuffer() override;
  PosLineLayout LineLayout(PosLineFields* fields) const override;
  // The groups are shared, so a holder can keep them after the lines have let go of theirs.
  std::shared_ptr<PosLineGroups> LineGroups(const PosLineLayout& layout, const PosLineFields& fields) const override;
  std::vector<PosLineHeadItem> LineHeadItems() const override;

  long DocParameter(const char* symbol) const override;
  DField* DocumentParameter(const char* symbol) const override;
  void LinesLeft(int command) override;
  void StartLoadDocument() override;

  void PostRequest(int type, int a, std::intptr_t data) override;
  void ClearRecordLinks() override;
  std::unique_ptr<std::int64_t> PopRecordLink() override;
  bool RunInfoList(const InfoListLookup& lookup) override;

 private:
  // Not owned; the maintenance has to live longer than this adapter.
  QVTVerw& verw_;
};

// Kept small because its callers are on the GUI thread: apart from MaskWindow, which returns a
// window link, the methods only post. A new method that worked on masks or fields directly would
// run beside the worker that uses them.
class VerwLineWindowContext final : public LineWindowContext {
 public:
  explicit VerwLineWindowContext(QVTVerw& verw) : verw_(verw) {}
  VerwLineWindowContext(const VerwLineWindowContext&) = delete;
  VerwLineWindowContext& operator=(const VerwLineWindowContext&) = delete;

  AppWindowLink* MaskWindow() const override;
  void PostLineCommand(int command) override;
  void PostLineText(const CString& text) override;
  void PostTextLines(const CString& text) override;
  void PostLineField(int field) override;
  void PostCurrentLine(int line) override;

 private:
  // The same maintenance must still exist when the window posts, so the window has to stop using
  // this context before the maintenance goes.
  QVTVerw& verw_;
};
