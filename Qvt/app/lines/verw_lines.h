// Sibling-only: the record maintenance as the host of its line editing (VerwLines) and
// its line window (VerwLineWindow), shared by line_modes.cpp (modes, requests,
// the window) and verw_lines_lookups.cpp (article and text look-ups, the tables'
// maintenances, the records chosen in them).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/maintenance_lines.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvt/app/lines/mask_line_buffer.h"
#include "Qvt/app/lines/line_window.h"
#include "Qvtappl/fields/dfield.h"

namespace verwlines {
// Commands of line mode that start a table's maintenance.
inline constexpr int kMaintainTextFile = 193;
inline constexpr int kMaintainArticles = 194;
// The result code of the second line file's maintenance, started for a line keyed with
// both its key fields empty: the record chosen there comes back with it.
inline constexpr int kMaintainSecondFile = 195;
// File identities of the article mask, the text mask and the second line file; the text
// key field's job code.
inline constexpr std::int32_t kRoleArticles = 5;
inline constexpr std::int32_t kRoleTexts = 7;
inline constexpr std::int32_t kRoleSecondLines = ::kRoleSecondLines;
inline constexpr std::int32_t kTextKeyField = 117;
// The position mask's fields before this one (line key, number, line) are its own.
inline constexpr std::int32_t kFirstCopiedField = 4;
// The copy rules of a line of the second line file take only the fields flagged 0x400
// (those that take their reference's text).
inline constexpr int kCopySecondLine = 1024;
// Hooks: @OnKstCopy (a line of the second line file takes its record; TempReal 0 when
// keyed, 384 when looked up again), @OnPosFInfo, @OnPosEditorRead.
inline constexpr int kHookSecondLineCopy = 54;
inline constexpr int kHookArticleInfo = 55;
inline constexpr int kHookReadArticle = 57;
// @OnSetFunctionkeys: runs before the line modes' key lists are made.
inline constexpr int kHookSetFunctionKeys = 64;
// The field whose presence puts the reserved function (166) into the line menu.
inline constexpr std::int32_t kFieldReserved = 16;
}  // namespace verwlines

// The line window of a maintenance, opened once and kept while the maintenance lives;
// every editing of the lines publishes into its view.
struct VerwLineWindow {
  std::shared_ptr<PosLineView> view = std::make_shared<PosLineView>();
  std::unique_ptr<PosLineWindow> window;
};

// The maintenance as the line editing's host, and the editing's state. owner: the lines
// whose window the editing publishes into and whose editing this is.
struct VerwLines final : PosLineHost {
  VerwLines(LinesContext& maintenance, MaintenanceLines& lines) : context(maintenance), owner(lines) {}

  int RunHook(int id) override { return context.RunHook(id); }
  void Beep() override { context.Refuse(); }
  void Message(int number, const std::string& argument) override { context.ShowNumbered(number, CString(argument)); }
  // ---- look-ups (verw_lines_lookups.cpp) ----
  // TempString and TempReal of the mask document.
  void SetTemp(const std::string& text, double number);
  void SetTempReal(double number);
  // AppCurrentPos, PosEditInsert and PosEditType of the mask document.
  void ShareLineState(const PosLineState& state) override;
  std::optional<PosLineState> ScriptLineState() override;
  // The maintenance of file's table opened through the main frame and started for this
  // one with keyText as its key, command posted to it, and held until it
  // hands its result; false when there is no such maintenance.
  bool StartTableMaintenance(QVTMask* file, const std::string& keyText, int resultCode, int command);
  static std::string Trimmed(const char* text);
  // The text fields of the text mask's record from the first non-empty one on.
  static std::vector<std::string> TextsOf(QVTMask& textMask, const DField* key);
  // The article mask reads the key (unless hook 57 answers 0: the script read it), and
  // the position mask's copy rules take the article's fields from field 4 on into a
  // cleared line. Without an open article mask a key is not found.
  std::optional<PosLine> LookUpArticle(const std::string& key, int copyFlags) override;
  // The text record named by the text key field; its text fields from the first
  // non-empty one on.
  std::vector<std::string> StandardTexts(const PosLine& line) override;
  void PrepareSetList(const PosLine& line) override;
  void PrepareUnchangedLine() override;
  // ---- the second line file (verw_lines_second.cpp) ----
  std::optional<std::string> SecondKey(const PosLine& line) override;
  bool MaintainSecondFile() override;
  // The second line file reads key (unless hook 57 answers 0: the script read it); with
  // pass kCopyKeyed the position mask's buffer is cleared and takes the key into the
  // second line key field. Hook 54 runs with TempReal pass, then the copy rules of the
  // flagged fields.
  std::optional<PosLine> LookUpSecond(const std::string& key, int pass) override;
  // A record chosen in the second line file's maintenance (195; none: nothing chosen):
  // the line being keyed takes it as hook 54 and the copy rules make it and is keyed by
  // it (113), or the line mode is shown again.
  void TakeChosenSecondLine(std::optional<std::int64_t> link);
  // 150, 193 and 194: false when refused.
  bool MaintainTable(int command);
  // A record chosen in the article table's maintenance: keyed as the line's key.
  void TakeChosenArticle(std::int64_t link);
  // A record chosen in the text table's maintenance: its texts become text lines at the
  // current line, as far as there is room (message 26).
  void TakeChosenText(std::int64_t link);
  // Command 146: the article chosen in the info list over the article file (or filled
  // by hook 55) is keyed as the line's key. False when nothing was chosen.
  bool ChooseArticle();

  bool IsFreeKey(const std::string& key) const override {
    DField* field = context.JobField(poslines::kLineKeyField);
    if (field == nullptr) return false;
    field->Copy(key.c_str());
    return field->IsFree() != 0;
  }
  void BookLine(std::int32_t line, bool reverse) override { context.BookLine(line, reverse); }
  void MarkChanged() override { context.SetChanged(true); }
  // ---- typed input (verw_lines_input.cpp) ----
  bool TakeTyped(std::size_t field, PosLine& line) override;
  PosLine Shown(const PosLine& line) override;
  // The range check of the line group's item that shows the field, over the line as
  // typed; its range as the message's text.
  bool Plausible(std::size_t field, const PosLine& line) override;
  std::string PlausibilityText(std::size_t field) override;
  void StartTakeOver() override { context.StartLoadDocument(); }
  std::vector<PosLineHeadItem> HeadItems() override { return context.LineHeadItems(); }
  // ---- the looks of the window's groups (verw_lines_looks.cpp) ----
  // Formatted over line n held in the position mask's buffer; nothing while no window
  // shows them.
  PosGroupLook RowLook(std::int32_t n, const PosLine& row) override;
  std::vector<PosGroupLook> HeadLooks() override;
  bool HasWindow() const;
  void LeaveLines(int command) override { leaving = command; }

  // The editor's mode becomes the maintenance's; leaving the lines closes the document,
  // or goes back to the record's pages.
  int Follow(int answer) {
    if (leaving != 0) {
      const int command = leaving;
      leaving = 0;
      if (context.AppKind() == verwkind::kDocuments) context.SetAppMode(verwmode::kDocument);
      if (owner.positionsWindow_ != nullptr && owner.positionsWindow_->window != nullptr)
        owner.positionsWindow_->window->Deactivate();
      // The maintenance may drop this object while the document closes.
      std::shared_ptr<VerwLines> keep = owner.lines_;
      owner.lines_.reset();
      context.LinesLeft(command);
      return answer;
    }
    context.SetAppMode(editor->Mode());
    owner.ShowModeKeys(editor->Mode());
    ShowVariables();
    return answer;
  }

  // The position system variables of the current line for scripts and the mask.
  void ShowVariables() {
    const PosLineVariables& variables = editor->Variables();
    Set("__poszeile", variables.line);
    Set("__posnpos", variables.count);
    Set("__posmax", variables.maxLines);
    // Without lines per printed page the page is left as it was.
    if (editor->Parameters().firstPage > 0) Set("__posseite", variables.page);
  }
  void Set(const char* symbol, std::int32_t value) {
    if (DField* field = context.AppSymbol(symbol); field != nullptr) field->Copy(std::to_string(value).c_str());
  }

  LinesContext& context;
  MaintenanceLines& owner;
  std::unique_ptr<MaskLineBuffer> buffer;
  std::unique_ptr<PosLineEditor> editor;
  int leaving = 0;
};
