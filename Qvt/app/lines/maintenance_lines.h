// The line items of a document as the record maintenance edits them: line modes 9, 10,
// 11, 16 and 17 run by a PosLineEditor over the position mask's line buffer (its host
// VerwLines answers the editor's hooks, messages, look-ups and bookings), the line window
// opened once and kept while the maintenance lives, the requests that reach the lines
// from the window and from other maintenances, and the line operations of scripts.
//
// The maintenance owns one and keeps the mode machine: its dispatch calls the handlers of
// the line modes here, and the maintenance's mode follows the editor's.
//
// Threads: the worker of the maintenance, as every command and request; PostChosenLine
// Record from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/export.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvt/app/lookup_seams.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"

class AppPages;
class DField;
class LineWindowContext;
class MaintenanceWindow;
class MaskLineBuffer;
class PosLineEditor;
class QVTMask;
class QVTMaskKey;
class QVTPrintDoc;
class QVTVerw;
struct AppRecord;
struct PosLineGroups;
struct VerwLines;
struct VerwLineWindow;

// What the lines need of the maintenance beyond its pages: its state and window, the
// mask document and the file set the lines are kept in, the document around the lines,
// and the maintenances of the tables a line refers to. Another maintenance appears only
// as a handle the lines pass back.
class LinesContext : public MaintenanceOpener {
 public:
  // ---- the maintenance's state ----
  virtual std::int32_t GetAppMode() const = 0;
  virtual void SetAppMode(std::int32_t mode) = 0;
  virtual std::int32_t AppKind() const = 0;
  virtual void SetChanged(bool changed) = 0;
  // The function runs again from its start (Escape while no lines are edited).
  virtual void RestartFunction() = 0;
  // The user level the mask's items are shown for.
  virtual std::int32_t UserLevel() const = 0;

  // ---- the window and its messages ----
  // The maintenance's window, null without one.
  virtual MaintenanceWindow* Window() const = 0;
  virtual void Refuse() = 0;
  virtual void ShowNumbered(int n, const CString& argument) = 0;
  virtual void ShowError(const CString& text) = 0;

  // ---- the mask document and the file set ----
  // The mask document, whose variables and groups the lines use; null without one.
  virtual QVTPrintDoc* GetMask() const = 0;
  virtual int RunHook(std::int32_t id) = 0;
  virtual QVTMask* RoleMask(std::int32_t role) const = 0;
  virtual DField* JobField(std::int32_t code) const = 0;
  // The field of a symbol of the application ("__poszeile"), null without one.
  virtual DField* AppSymbol(const char* symbol) = 0;
  // The copy rules of mask from field from on, of the fields flagged flagMask.
  virtual void SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) = 0;
  virtual void Recalc(QVTMask* mask) = 0;
  // The mask's name in the file set (its alias, else its own name).
  virtual CString GetMaskName(QVTMask* mask) = 0;
  // Whether the position mask holds a text line.
  virtual bool PositionIsText() = 0;
  // The booking rules of line (reversal: the line's booking taken back); the rules' answer,
  // which the lines do not need.
  virtual int BookLine(int line, bool reversal) = 0;

  // ---- what the line editing and its window are built from ----
  // The position mask's line buffer; null without a position mask.
  virtual std::unique_ptr<MaskLineBuffer> MakeLineBuffer() = 0;
  virtual PosLineLayout LineLayout(PosLineFields* fields) const = 0;
  virtual std::shared_ptr<PosLineGroups> LineGroups(const PosLineLayout& layout, const PosLineFields& fields) const = 0;
  virtual std::vector<PosLineHeadItem> LineHeadItems() const = 0;

  // ---- the document around the lines ----
  // A numeric document parameter, 0 without it; the parameter's field, null without it.
  virtual long DocParameter(const char* symbol) const = 0;
  virtual DField* DocumentParameter(const char* symbol) const = 0;
  // The lines were left with command: a document goes on to its close, another
  // application back to the record's pages (data entry).
  virtual void LinesLeft(int command) = 0;
  // The take-over of another document's lines starts.
  virtual void StartLoadDocument() = 0;

  // ---- look-ups and other maintenances ----
  // Queues a request of type for the maintenance's worker (run always).
  virtual void PostRequest(int type, int a, std::intptr_t data) = 0;
  virtual void ClearRecordLinks() = 0;
  virtual std::unique_ptr<std::int64_t> PopRecordLink() = 0;
  // The program's info list; false without a runner or nothing chosen.
  virtual bool RunInfoList(const InfoListLookup& lookup) = 0;
  // Other maintenances are opened through MaintenanceOpener.

 protected:
  ~LinesContext() = default;
};

class QVT_APP_API MaintenanceLines {
 public:
  // window: what the line window, once opened, does to the maintenance; pages: the
  // maintenance's pages, whose head stays enabled while the lines are edited.
  MaintenanceLines(LinesContext& context, LineWindowContext& window, AppPages& pages)
      : context_(context), windowContext_(window), pages_(pages) {}
  MaintenanceLines(const MaintenanceLines&) = delete;
  MaintenanceLines& operator=(const MaintenanceLines&) = delete;

  // ---- the line modes (line_modes.cpp) ----
  // The document's lines in line mode 9; a document without a position line buffer goes
  // on to its close.
  void EnterLineItems();
  // The line editing while the document's lines are edited, else null.
  PosLineEditor* LineEditor() const;
  int OnLineCommand(int command);
  int OnLineFieldCommand(int command);
  int OnTextLineCommand(int command);
  int OnLineMenuCommand(int command);
  int OnPlaceholderCommand(int command);
  // The line menu ends with a window command of its own (139, 142, 198, 201 to 203).
  void EndLineMenu(int command);
  // Empties every row of the line-item window: the lines it showed are gone from the
  // buffer (a document stored, left or read afresh).
  void ClearLineRows();
  // The lines of a record read in key entry, as the position mask's buffer holds them,
  // in the line-item window (opened beside the mask window when it was not yet) from the
  // first; none is keyed there. Nothing while the lines are edited or there are none.
  void ShowStoredLines();
  // The line window closes with the mask window.
  void CloseWindow();
  // While the lines are edited, the line window takes the keyboard back from the mask
  // window, which the area activated when a list or another maintenance over it ended.
  void ActivateLineWindow();
  // The function keys of line mode 9 and of the line menu (mode 16), built each time the
  // lines are entered (after hook 64, which may label the special functions 201 to 203).
  const std::vector<int>& LineKeys() const { return lineKeys_; }
  const std::vector<int>& LineMenuKeys() const { return lineMenuKeys_; }
  // The mask window's bar shows the keys of mode: the line menu's in mode 16, the line
  // keys in the placeholder search (17) and again when mode 9 comes back from either.
  void ShowModeKeys(std::int32_t mode);

  // ---- requests ----
  // Inserts the lines of a text as text lines (request 7).
  void InsertTextLines(const CString& text);
  // Request kLineText: the line window's editor text for the field being keyed.
  void TakeLineText(const CString& text);
  // Requests 21 to 24 and 33 to 35: a field of the line window's columns, line a
  // current, the position variables set again, a record chosen for the line.
  void OnLineRequest(int type, int a, std::intptr_t data);
  // A record chosen for the lines (163 in line mode, 193) reaches the worker as request
  // 33 or 34; from any thread.
  void PostChosenLineRecord(int type, std::int64_t link);
  // The line window's texts, from any thread: request 7 (PostTextLines) or kLineText
  // (PostLineText) queued with a copy of text, which the request owns. TakeText hands the
  // copy to the request served (null once dropped); DropTexts frees the copies of requests
  // still queued when the maintenance closes.
  void PostTextLines(const CString& text);
  void PostLineText(const CString& text);
  std::unique_ptr<CString> TakeText(std::intptr_t key);
  void DropTexts();
  // Texts of requests not served yet.
  int OwnedTextCount();

  // ---- the rows of the line window (line_rows.cpp) ----
  // Whether each row of the line-item window, from the first, shows a line and whether it
  // is a text line: the lines the line editing last published; none outside it.
  std::vector<std::optional<bool>> LineRowsShown() const;

  // ---- the line operations of scripts (line_operations.cpp) ----
  // Each answers the current line afterwards, 0 while no lines are edited. n: -1 saves
  // and stays, 1 saves and moves on, 0 saves only.
  int InsertPosLine();
  int DeletePosLine();
  int PosLineUp();
  int PosLineDown();
  int GotoPosLine(int n);
  // Line n current at once, bounded to the lines and the new line behind them.
  void GoToLine(int line);

 private:
  // The editing's host leaves the lines (its Follow) and asks for the window.
  friend struct VerwLines;
  // The line window, opened once (the program's opener; none in tests without one).
  void OpenWindow(PosLineLayout layout, const PosLineFields& shownFields);
  void BuildKeyLists(const std::string& sortFields);
  // Keeps a copy of text for a request; answers the request's key to it.
  std::intptr_t KeepText(const CString& text);

  LinesContext& context_;
  LineWindowContext& windowContext_;
  AppPages& pages_;
  std::vector<int> lineKeys_;
  std::vector<int> lineMenuKeys_;
  std::int32_t keysMode_ = 0;  // the mode whose keys the bar shows
  std::shared_ptr<VerwLineWindow> positionsWindow_;  // once the lines were entered
  std::shared_ptr<VerwLines> lines_;                 // while the lines are edited
  std::mutex ownedMutex_;
  std::map<std::intptr_t, std::unique_ptr<CString>> owned_;  // guarded by ownedMutex_
  std::intptr_t lastTextKey_ = 0;                            // guarded by ownedMutex_
};

// Row 1 and below of the line-item window over mask: the first row, under the line system
// data, line header and title groups. A higher row lies under the row before it, moved
// down by the height of that row's group (the text-line group for a text line, else the
// line group); an empty row takes no room. rows: LineRowsShown.
QVT_APP_API CPoint LineRowOrigin(const QVTPrintDoc* mask, const std::vector<std::optional<bool>>& rows, int row);
