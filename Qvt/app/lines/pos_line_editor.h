// The line items of a document as the record maintenance edits them: the current line
// and its row in the twelve-row line window, line mode 9 (moving, inserting, deleting,
// keying a line), the field editing of a line (mode 10), text lines (mode 11), the line
// menu (mode 16) and the search for "#" placeholders (mode 17).
//
// The lines live in a line buffer (PosLineBuffer: the position mask's line buffer in the
// program, a plain vector in tests); the record maintenance answers the hooks, messages
// and article look-ups (PosLineHost). After every change the editor publishes the lines
// the window shows (PosLineView): the window paints from that copy and never reads the
// buffer the worker writes.
//
// Threads: the editor runs on the application's worker; PosLineView is read by the GUI
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Qvt/app/export.h"

namespace poslines {
// Record types of a line.
inline constexpr std::int32_t kArticleLine = 0;
inline constexpr std::int32_t kTextLine = 1;
inline constexpr int kRowCount = 12;
// PosEditType, the kind of the line being keyed: an article line, a line of the second
// line file, a free line.
inline constexpr std::int32_t kEditArticle = 1;
inline constexpr std::int32_t kEditSecondLine = 2;
inline constexpr std::int32_t kEditFree = 3;
// The copy rules a found article runs into its line: all of them for a key typed in, only
// the fields flagged for copying again (128, 256) when the check run looks a line up
// again, so that what the person changed in the line stays.
inline constexpr int kCopyKeyed = 0;
inline constexpr int kCopyRechecked = 384;
// Messages of the message file.
inline constexpr int kMessagePlausibility = 12;
inline constexpr int kMessageNotFound = 23;
inline constexpr int kMessageBufferFull = 26;
inline constexpr int kMessageFreeRefused = 58;
// Hooks of the mask document.
inline constexpr int kHookCheckPosition = 5;
inline constexpr int kHookEnterPosition = 6;
inline constexpr int kHookPreEditField = 26;
inline constexpr int kHookPostEditField = 27;
inline constexpr int kHookPreNextField = 28;
inline constexpr int kHookNextField = 29;
inline constexpr int kHookPosNumberBuild = 35;
inline constexpr int kHookPosNumberSave = 36;
inline constexpr int kHookLineUnchanged = 49;
inline constexpr int kHookSetList = 50;
inline constexpr int kHookCompress = 42;
inline constexpr int kHookCollect = 43;
inline constexpr int kHookSort = 44;
inline constexpr int kHookLineSaved = 45;
inline constexpr int kHookSpecial1 = 61;
inline constexpr int kHookSpecial2 = 62;
inline constexpr int kHookSpecial3 = 63;
inline constexpr int kHookBeforeDelete = 67;
// Flag values of "pantextanz".
inline constexpr long kFollowUpTexts = 1;
inline constexpr long kStandardTexts = 2;
// Flag values of "panabere" that run hook 49 on a line keyed again unchanged.
inline constexpr long kNabereLineHook = 3;
// Job fields of the position mask: the line key, the second line key, the quantity, the
// position text.
inline constexpr std::int32_t kLineKeyField = 101;
inline constexpr std::int32_t kSecondKeyField = 132;
inline constexpr std::int32_t kQuantityField = 102;
inline constexpr std::int32_t kPositionTextField = 301;
// A text field of a text line with this flag holds a text that goes on in the text
// field after it (the next line of a multi-line text).
inline constexpr std::uint32_t kMultiLineTextFlag = 0x10;
// Commands of the line modes (beside the shell's, shellcmd).
inline constexpr int kUp = 103;
inline constexpr int kDown = 104;
inline constexpr int kInsert = 105;
inline constexpr int kRemove = 106;
inline constexpr int kCompress = 139;
inline constexpr int kCollect = 142;
inline constexpr int kPlaceholderSearch = 147;
inline constexpr int kReservedFunction = 166;
inline constexpr int kInsertKey = 191;
inline constexpr int kLineMenu = 192;
inline constexpr int kSort = 198;
inline constexpr int kSpecial1 = 201;
inline constexpr int kSpecial2 = 202;
inline constexpr int kSpecial3 = 203;
// Pasted text lines are cut to this many bytes when the text field is not longer.
inline constexpr std::size_t kDefaultTextLength = 60;
}  // namespace poslines

// One line of a document: its key (line key field; "t" for a text line), its record type
// and its fields (field 0 is the key; field 1 the position text). followUps are the
// article's follow-up texts the line was keyed with; textLines how many were inserted.
struct QVT_APP_API PosLine {
  std::int32_t recordType = poslines::kArticleLine;
  std::vector<std::string> fields;
  std::vector<std::string> followUps;
  std::int32_t textLines = 0;
  // Values a hook wrote into fields of the record that are none of the line's fields, by
  // the buffer's number of the field: the line is stored with them.
  std::vector<std::pair<std::int32_t, std::string>> hookValues;

  const std::string& Key() const;
  const std::string& Text() const;
  void SetField(std::size_t index, std::string value);
  bool IsText() const { return recordType == poslines::kTextLine; }
  bool operator==(const PosLine&) const = default;
};

// A text of the line system data or line header group above the lines, where the mask
// puts it: mask units (0.001 inch) right of the groups' left edge and down from the top
// of the first of them.
struct PosLineHeadItem {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::string text;  // 1252
  bool operator==(const PosLineHeadItem&) const = default;
};

// What a row, or a group above the rows, shows of its designed group: the group's kind
// (the line or text-line group for a row) and, for each of its items in list order, the
// text it shows and its value (both empty for items without a value) and whether it is
// shown. The window draws the group's items with these.
struct PosGroupLook {
  std::int32_t group = 0;  // PrintGroupID; 0: nothing to draw
  std::vector<std::string> texts;   // 1252, formatted
  std::vector<std::string> values;  // 1252, as the field holds it
  std::vector<bool> shown;
  bool operator==(const PosGroupLook&) const = default;
};

// The line buffer the editor works on; line numbers are 1-based.
class QVT_APP_API PosLineBuffer {
 public:
  virtual ~PosLineBuffer() = default;
  virtual std::int32_t Count() const = 0;
  virtual std::int32_t MaxLines() const = 0;
  // REQUIRES: 1 <= n <= Count().
  virtual PosLine Read(std::int32_t n) const = 0;
  // n == Count() + 1 appends. False when refused (full buffer, n out of range).
  virtual bool Write(std::int32_t n, const PosLine& line) = 0;
  virtual bool Insert(std::int32_t n, const PosLine& line) = 0;
  virtual bool Delete(std::int32_t n) = 0;
  // The record the scripts see takes line as line n without storing it, so that a hook
  // reads the line being edited; Held answers that record as the hook left it (none:
  // the buffer has no such record).
  virtual void Hold(std::int32_t /*n*/, const PosLine& /*line*/) {}
  virtual std::optional<PosLine> Held() const { return std::nullopt; }
};

class QVT_APP_API VectorLineBuffer final : public PosLineBuffer {
 public:
  explicit VectorLineBuffer(std::int32_t maxLines) : max_(maxLines) {}
  std::int32_t Count() const override { return static_cast<std::int32_t>(lines_.size()); }
  std::int32_t MaxLines() const override { return max_; }
  PosLine Read(std::int32_t n) const override { return lines_.at(static_cast<std::size_t>(n - 1)); }
  bool Write(std::int32_t n, const PosLine& line) override;
  bool Insert(std::int32_t n, const PosLine& line) override;
  bool Delete(std::int32_t n) override;

 private:
  std::int32_t max_;
  std::vector<PosLine> lines_;
};

// The state of the line being edited as the document's scripts see it: AppCurrentPos,
// PosEditInsert and PosEditType of the mask document.
struct PosLineState {
  std::int32_t currentLine = 1;  // behind the last line: the new line
  std::int32_t editInsert = 0;
  std::int32_t editType = 1;  // 1 article, 2 second line file, 3 free line
  bool operator==(const PosLineState&) const = default;
};

// What the line editing needs of the record maintenance around it.
class QVT_APP_API PosLineHost {
 public:
  virtual ~PosLineHost() = default;
  // A hook of the mask document; -1 when the document does not define it.
  virtual int RunHook(int id) = 0;
  virtual void Beep() = 0;
  virtual void Message(int number, const std::string& argument) = 0;
  // The fields an article key copies into a line with the copy rules of copyFlags
  // (kCopyKeyed, kCopyRechecked; field 0 is set to the key afterwards) and its follow-up
  // texts; none when the key is not found.
  virtual std::optional<PosLine> LookUpArticle(const std::string& key, int copyFlags) = 0;
  virtual bool IsFreeKey(const std::string& key) const = 0;
  // "L": the lines of another document are taken over (mode 12).
  virtual void StartTakeOver() {}
  // The second line file: the text of line's second line key field (trailing blanks cut)
  // when the application has the line key field and that field and the second line file
  // is open; none otherwise (the line key alone decides).
  virtual std::optional<std::string> SecondKey(const PosLine& /*line*/) { return std::nullopt; }
  // The line's record chosen in the second line file's maintenance (both key fields
  // empty); false when that maintenance cannot start.
  virtual bool MaintainSecondFile() { return false; }
  // The fields a key of the second line file gives a line: with pass kCopyKeyed into a
  // cleared line with the key in the second line key field, with kCopyRechecked into
  // the line as it stands; none when the key is not found.
  virtual std::optional<PosLine> LookUpSecond(const std::string& /*key*/, int /*pass*/) { return std::nullopt; }
  // The booking of a line (reverse: taken back before the line changes).
  virtual void BookLine(std::int32_t /*line*/, bool /*reverse*/) {}
  // The document's lines changed (a line written, inserted, deleted or pasted): the
  // document holds data that is not stored yet.
  virtual void MarkChanged() {}
  // The plausibility of a line field; false shows message 12 with PlausibilityText and
  // keeps the field.
  virtual bool Plausible(std::size_t /*field*/, const PosLine& /*line*/) { return true; }
  virtual std::string PlausibilityText(std::size_t /*field*/) { return {}; }
  // The text typed into field of line taken as the field takes typed input: a number
  // read in the separators its item shows and kept in the field's own form; false when
  // the field cannot hold it (the reason shown; the field keeps the focus).
  virtual bool TakeTyped(std::size_t /*field*/, PosLine& /*line*/) { return true; }
  // line as the person reads it in the window: numbers in the separators their items
  // show. The line itself is kept as the fields hold it.
  virtual PosLine Shown(const PosLine& line) { return line; }
  // The line items end (163 or 117): the document goes on with its closing.
  virtual void LeaveLines(int /*command*/) {}
  // The standard texts of the text file for line ("pantextanz" 2); none by default.
  virtual std::vector<std::string> StandardTexts(const PosLine& /*line*/) { return {}; }
  // The texts of the line system data and line header groups (totals and the like) as
  // they stand now; the editor publishes them with the rows.
  virtual std::vector<PosLineHeadItem> HeadItems() { return {}; }
  // How line n (behind the lines: the new line) looks in its row when it holds row, and
  // how the line system data, line header and title groups look now; nothing without a
  // designed mask.
  virtual PosGroupLook RowLook(std::int32_t /*n*/, const PosLine& /*row*/) { return {}; }
  virtual std::vector<PosGroupLook> HeadLooks() { return {}; }
  // The system variables before hook 50 of "pasetload" (TempString the article table's
  // name, TempReal the line's quantity) and before hook 49 of a line keyed again
  // unchanged (TempString the table's name).
  virtual void PrepareSetList(const PosLine& /*line*/) {}
  virtual void PrepareUnchangedLine() {}
  // The line state for the scripts, given whenever it may have changed and before every
  // hook; a host without scripts ignores it.
  virtual void ShareLineState(const PosLineState& /*state*/) {}
  // The line state after a hook, as the script left it: its PosEditInsert and
  // PosEditType count from then on (the current line moves only by the line
  // operations). None keeps the editor's.
  virtual std::optional<PosLineState> ScriptLineState() { return std::nullopt; }
};

// Document parameters the line editing reads.
struct PosLineParameters {
  long textCount = 0;       // "pantextanz"
  long nabere = 0;          // "panabere"
  bool setLoad = false;     // "pasetload"
  bool posCount = false;    // "paposcount"
  bool refuseFree = false;  // "pafasperren"
  long firstPage = 0;       // "palcfirst"
  long furtherPages = 0;    // "palcsecond"
  bool checkLines = false;  // "papruefen"
  bool searchLines = false;  // "papossuche": a key the document holds makes that line current
  std::string sortFields;   // "pasortfields"
  bool hasTextGroup = true;
  std::size_t lineFields = 3;  // editable fields of a line, the key included
  std::size_t textLength = poslines::kDefaultTextLength;
  // The text fields of a text line, the position text first and then the fields the
  // text-line group edits after it: whether each carries flag 0x10 (a text that goes on
  // in the next field). In text mode Enter in such a field holding text moves to the
  // next text field, Shift-Tab back to the one before.
  std::vector<bool> multiLineText = {false};
};

// The position system variables.
struct PosLineVariables {
  std::int32_t maxLines = 0;  // the program's global field 7
  std::int32_t line = 0;      // __poszeile
  std::int32_t count = 0;     // __posnpos
  std::int32_t page = 0;      // __posseite
};

// The lines the window shows, as the worker last published them.
struct PosLineSnapshot {
  std::int32_t firstLine = 1;
  std::int32_t currentRow = 1;
  std::int32_t count = 0;
  std::int32_t mode = 0;
  std::size_t field = 0;  // the field of the current line being keyed (0: the key)
  std::vector<std::optional<PosLine>> rows;  // lineRowCount rows; empty beyond the lines
  std::vector<PosLineHeadItem> head;         // the header groups' texts as they stand now
  std::vector<PosGroupLook> looks;           // per row: its group's look (empty rows none)
  std::vector<PosGroupLook> headLooks;       // line system data, line header, title
  std::uint64_t version = 0;
};

class QVT_APP_API PosLineView {
 public:
  void Publish(PosLineSnapshot snapshot);
  PosLineSnapshot Snapshot() const;
  // Called after each publication on the publishing thread, under the view's lock: it
  // only queues work (the window queues a repaint) and never reads the view.
  void SetNotify(std::function<void()> notify);

 private:
  mutable std::mutex mutex_;
  PosLineSnapshot snapshot_;         // guarded by mutex_
  std::function<void()> notify_;     // guarded by mutex_
};

class QVT_APP_API PosLineEditor {
 public:
  PosLineEditor(PosLineBuffer& buffer, PosLineHost& host, PosLineParameters parameters);

  // ---- entering and leaving (mode 9) ----
  void EnterLineItems();
  void EnterLineMode();
  int OnLineCommand(int command);
  void LeaveLineItems(int command);
  // A key typed into the line key field, then 113.
  void KeyLine(const std::string& key);
  void OnLineKey();
  // The line being keyed as the position mask holds it after a record was copied into
  // it (a record chosen in the second line file's maintenance); mode 9 only.
  void SetEditLine(PosLine line);

  // ---- saving, moving, inserting, deleting (also the scripts' operations) ----
  // n = -1 saves and stays, 1 saves and moves on, 0 saves without follow-up texts.
  std::int32_t GotoPosLine(int n);
  std::int32_t InsertPosLine();
  std::int32_t DeletePosLine();
  std::int32_t PosLineUp();
  std::int32_t PosLineDown();
  // Request 23: line n current (behind the last: the new line). A line number beyond the
  // buffer's count plus one is refused (false).
  bool GoToLine(std::int32_t n);
  // All rows shown again as the lines stand (a script changed them).
  void ShowAll() { Redisplay(); }
  // The stored lines shown from the first while none is keyed (a record read in key
  // entry).
  void ShowStored();

  // ---- line fields (mode 10) ----
  void EditLineField(std::size_t field, int command);
  // A click on another field of the line (mode 10): the field being left is checked
  // first (message 12 keeps it); the key and fields beyond the line are refused.
  void GoToField(std::size_t field);
  int OnLineFieldCommand(int command);
  // The text the focus control holds for the field being edited.
  void SetFieldText(const std::string& text);
  void FinishLine(int command);

  // ---- text lines (mode 11) ----
  void StartTextLine();
  void EnterTextLineMode();
  int OnTextLineCommand(int command);
  void EndTextLine();
  // A paste: a text of several CR LF lines becomes text lines (true); a single line is
  // the focus control's (false, nothing changed).
  bool PasteLines(const std::string& text);

  // ---- line menu (mode 16) and placeholders (mode 17) ----
  void OpenLineMenu();
  int OnLineMenuCommand(int command);
  void EndLineMenu(int command);
  void StartPlaceholderSearch();
  int OnPlaceholderCommand(int command);

  // ---- state ----
  std::int32_t Mode() const { return mode_; }
  std::int32_t CurrentLine() const { return current_; }
  std::int32_t CurrentRow() const { return row_; }
  std::size_t CurrentField() const { return field_; }
  std::int32_t PlaceholderPosition() const { return placeholderAt_; }
  const PosLine& Edit() const { return edit_; }
  std::int32_t PosEditInsert() const { return editInsert_; }
  std::int32_t PosEditType() const { return editType_; }
  PosLineState LineState() const { return {current_, editInsert_, editType_}; }
  std::int32_t LineLoopCount() const { return lineLoopCount_; }
  const PosLineVariables& Variables() const { return variables_; }
  // __posseite as it stands (left as it was with "palcfirst" 0).
  void SetPageVariable(std::int32_t page) { variables_.page = page; }
  PosLineView& View() { return *view_; }
  // The editor publishes into view from now on (a window that outlives one editing of
  // the lines keeps its view); the current state is published at once.
  void UseView(std::shared_ptr<PosLineView> view);
  // The view for a window that may outlive the editor.
  std::shared_ptr<PosLineView> SharedView() const { return view_; }
  const PosLineParameters& Parameters() const { return parameters_; }
  // The printed page of a line; nullopt with "palcfirst" 0.
  static std::optional<std::int32_t> PageOfLine(std::int32_t line, long firstPage, long furtherPages);

 private:
  bool Exists() const { return current_ >= 1 && current_ <= buffer_.Count(); }
  bool HasRoom() const { return Exists() || buffer_.Count() < buffer_.MaxLines(); }
  int Hook(int id);
  // A hook that reads and may change the line being edited: it sees the line in the
  // record buffer, and the line takes what the hook left there.
  int HookOnEditedLine(int id);
  // Keeps the current line and row within the buffer after a hook changed it.
  void RecheckCurrent();
  void ReadCurrent();
  void Redisplay();
  void SetVariables();
  // The line state to the host before a hook or a look-up that runs one, and back from
  // it after.
  void ShareState();
  void AdoptScriptState();
  void Publish();
  void PageUp();
  void PageDown();
  // The non-empty texts inserted behind the saved line; answers how many found no room.
  std::int32_t InsertFollowUps(const std::vector<std::string>& texts);
  void NextCheckLine();
  // The line looked up again in the check run: in the second line file when its line key
  // is empty and its second key filled, else in the article table.
  void RecheckLine();
  // Enter or Shift-Tab within a multi-line text: the text field being keyed changes and
  // the line stays (true); false when the command is the text line's own.
  bool MoveInText(int command);
  // The other line than the current one whose article key is key; none when the
  // document holds no such line.
  std::optional<std::int32_t> LineWithKey(const std::string& key) const;
  void SearchPlaceholder();
  std::optional<std::int32_t> FindPlaceholder(std::int32_t from, std::int32_t* position) const;

  PosLineBuffer& buffer_;
  PosLineHost& host_;
  PosLineParameters parameters_;
  std::shared_ptr<PosLineView> view_ = std::make_shared<PosLineView>();
  PosLineVariables variables_;
  PosLine edit_;
  // The current line the scripts were last shown in AppCurrentPos.
  std::int32_t sharedLine_ = 1;
  std::string previousKey_;
  std::string previousSecondKey_;  // the line's second line key as read (trimmed)
  std::int32_t mode_ = 0;
  std::int32_t current_ = 1;
  std::int32_t row_ = 1;
  std::size_t field_ = 0;
  std::int32_t editInsert_ = 0;
  std::int32_t editType_ = 1;
  std::int32_t lineLoopCount_ = 0;
  std::int32_t placeholderAt_ = -1;
  bool textLineContinues_ = false;
  bool skipMandatory_ = false;
  bool keyChanged_ = false;
  std::uint64_t version_ = 0;
};
