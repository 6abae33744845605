// QVTPosWnd: the line-item window of a document beside its mask window. It shows twelve
// rows of lines painted from the lines the worker last published (PosLineView), never
// from the line buffer the worker writes. With the mask's designed groups (the layout's
// PosLineGroups) the line system data, line header and title groups stand above the rows
// and each row is its line drawn with the line group (a text line with the text-line
// group), item by item as the worker formatted them; without them the rows are a plain
// grid of the columns. The field being keyed (the key in line mode, a field of the line,
// the text of a text line) gets its control in place: the mask field control of the
// item's kind (edit field, combo box, button) over the item, or a plain editor where the
// group shows no item of the field. A text line is edited in text mode, where F11 (181)
// takes back the text the line had; the control moves over the item of each further text
// field of a multi-line text that the worker goes on to (Enter) or back to (Shift-Tab). Keys, scroll bar moves, the control's text and
// pastes go back to the worker as commands and texts.
//
// Threads: GUI thread; the view's notification may come from any thread and only queues
// a refresh.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvt/window_list.h"
#include "Qvt/windows/app/export.h"
#include "Qvtappl/tools/tools_geometry.h"

class FieldControl;
class CPrintGroup;
class CPrintItem;
class LineControlSite;
class LineWindowKeys;
class QLineEdit;
class QMdiArea;
class QScrollArea;
class QScrollBar;
class PosColumnsArea;
class PosRowsWidget;
class PosTitleWidget;

// Edit commands of the line window's edit menu (queries of their enabling).
namespace poswnd {
inline constexpr int kRowHeight = 20;
inline constexpr int kKeyColumn = 110;
}  // namespace poswnd

// The window is listed in the program's "Fenster" menu while it is open.
class QVT_APPUI_API QVTPosWnd : public QMdiSubWindow, public ShellWindow {
 public:
  using CommandSink = std::function<void(int command)>;
  using TextSink = std::function<void(const std::string& cp1252)>;

  // Without columns in layout the rows show the key and the text with the further fields.
  QVTPosWnd(std::shared_ptr<PosLineView> view, const QString& caption, const PosLineLayout& layout = {},
            QWidget* parent = nullptr);
  ~QVTPosWnd() override;
  // The window in maskWindow's area, with the caption "<mask window> - Positionen", as
  // wide as the layout (at least the mask window) as far as the area allows: beside the
  // mask window, else under it, else over its upper part, always inside the area and
  // clear of the mask window's function-key bar where the area leaves room for it; the
  // mask window stays active.
  static QVTPosWnd* CreatePosWindow(QMdiArea& area, QMdiSubWindow& maskWindow, std::shared_ptr<PosLineView> view,
                                    const PosLineLayout& layout = {});
  // The mask window the lines belong to (CreatePosWindow's); null when there is none.
  QMdiSubWindow* MaskWindow() const { return maskWindow_; }

  // A column in pixels of the rows widget.
  struct Column {
    QString title;
    int left = 0;
    int width = 0;
  };
  const std::vector<Column>& Columns() const { return columns_; }
  // Above the rows: the header groups' texts and the column titles; null when the
  // layout has neither.
  QWidget* Titles() const;

  void SetCommandSink(CommandSink sink) { commands_ = std::move(sink); }
  // Pasted texts of several lines (request 7) and the text of the in-place editor.
  void SetPasteSink(TextSink sink) { paste_ = std::move(sink); }
  void SetTextSink(TextSink sink) { text_ = std::move(sink); }
  // A line chosen with the scroll bar's slider or a click (request 23).
  void SetGotoSink(std::function<void(int line)> sink) { goto_ = std::move(sink); }
  // A field of the line being keyed clicked (request 21 with the field).
  void SetFieldSink(std::function<void(int field)> sink) { field_ = std::move(sink); }

  // Closes the window without telling the worker (its maintenance ends).
  void CloseForGood();

  // ---- ShellWindow ----
  CString Title() const override;
  bool IsVisible() const override { return isVisible(); }
  bool IsEnabled() const override { return isEnabled(); }
  void BringToTop() override;

  // Takes the published lines now (also queued by the view's notification).
  void Refresh();
  const PosLineSnapshot& Shown() const { return shown_; }
  // The row (1 to 12) at a point of the rows widget; 0 outside them.
  int RowAt(const QPoint& point) const;
  // The line shown at a point; 0 for an empty row or a point outside the rows.
  int LineAt(const QPoint& point) const;
  // The column at a point of the rows widget (0: the key); -1 outside the columns.
  int ColumnAt(const QPoint& point) const;
  // Whether copy (and cut) can run: text selected in the editor in place; paste: text on
  // the clipboard.
  bool CanCopy() const;
  bool CanPaste() const;
  // Pastes the clipboard: several CR LF lines go to the worker, one line into the
  // in-place editor when it is open.
  void Paste();
  QWidget* Rows() const;
  QScrollBar* ScrollBar() const { return scroll_; }
  // The sideways scrolled sheet that holds the titles and the rows.
  QScrollArea* ColumnsArea() const;
  // The in-place editor of the field being keyed (open in the line modes 9, 10 and 11),
  // else null: the edit field (or the combo box's editor) in place, or the plain editor.
  QLineEdit* InPlaceEditor() const;
  // The control in place (an edit field, combo box or button), null outside the line
  // modes.
  QWidget* LineControl() const;
  // The item of the line or text-line group the control lies over; null for the plain
  // editor.
  CPrintItem* LineControlItem() const;
  // Whether the rows are drawn with the mask's groups, and how high a row is (pixels).
  bool DrawsGroups() const { return groups_ != nullptr; }
  int RowHeight() const { return rowHeight_; }
  // Text mode: a text line's text is being edited in place; the text the line had when
  // its editing began.
  bool InTextMode() const { return textMode_; }
  const QString& SavedText() const { return savedText_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // A user's close during the line modes leaves them as Escape does.
  void closeEvent(QCloseEvent* event) override;
  // The in-place editor's Enter, Tab, back-Tab, Escape and paste are the window's.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Send(int command);
  // A command of the keyboard or of a control: in text mode first the text mode's own
  // (181 takes the saved text back); then the worker's.
  void OnCommand(int command);
  // The command of a key typed in the window or its control: a combo box's text goes
  // first, so that an entry chosen in its list is taken with the key.
  void OnControlKey(int command);
  bool OnTextEditKey(int command);
  // The control's text for the worker.
  void SendControlText(const QString& text);
  void RemoveControl();
  // A control over the item of copy at index, when the item is of a kind that has one;
  // false (nothing made) otherwise.
  bool MakeControl(CPrintGroup& copy, int index);
  // Where a row's group is drawn: the origin of its band in pixels of the rows widget.
  QPoint RowOrigin(int row) const;
  // The band of a row (pixels of the rows widget) in which a line key the group does not
  // show stands: level with the group's fields.
  QRect KeyBand(int row) const;
  QRect ItemRect(const CRect& logical) const;
  void PaintGroups(QPainter& painter);
  void PaintHead(QPainter& painter);
  // A click on the rows (GUI thread): in line mode the line clicked becomes current.
  void OnRowClicked(const QPoint& point, bool twice);
  void OnScrollAction(int action);
  void PlaceEditor();
  // The column of field (the text column for a text line), in pixels.
  Column ColumnOf(std::size_t field, bool textLine) const;
  // Scrolls the sheet so that widget, a child of the rows, is in view.
  void ScrollIntoView(const QWidget& widget);
  // How wide the sheet of titles and rows must be to show every column (pixels).
  int SheetWidth(const PosLineLayout& layout) const;

  friend class PosRowsWidget;
  friend class PosTitleWidget;
  friend class LineControlSite;
  friend class LineWindowKeys;
  struct Guard {
    QVTPosWnd* window;  // GUI thread
  };
  std::shared_ptr<Guard> guard_ = std::make_shared<Guard>(Guard{this});
  std::shared_ptr<PosLineView> shared_;  // kept while the window lives
  PosLineView& view_;
  PosLineSnapshot shown_;
  PosColumnsArea* area_ = nullptr;
  PosRowsWidget* rows_ = nullptr;
  PosTitleWidget* titles_ = nullptr;
  std::vector<Column> columns_;
  Column textColumn_;
  // What the editor was opened for: a new line, field or mode refills it; a refresh of
  // the same keeps what the user typed since.
  struct Editing {
    std::int32_t line = 0;
    std::size_t field = 0;
    std::int32_t mode = 0;
    // A line deleted or inserted where the editing stands puts another line under it.
    std::int32_t count = 0;
    bool operator==(const Editing&) const = default;
  };
  Editing editing_;
  QScrollBar* scroll_ = nullptr;
  QLineEdit* editor_ = nullptr;
  CommandSink commands_;
  TextSink paste_;
  TextSink text_;
  std::function<void(int)> goto_;
  std::function<void(int)> field_;
  bool updatingScroll_ = false;
  bool closingForGood_ = false;
  // The designed groups: the copies the rows and the head are drawn with, and copies of
  // the line and text-line groups that the control in place lies over.
  std::shared_ptr<PosLineGroups> groups_;
  std::unique_ptr<CPrintGroup> controlLine_;
  std::unique_ptr<CPrintGroup> controlText_;
  int rowHeight_ = poswnd::kRowHeight;
  int headHeight_ = 0;
  std::unique_ptr<LineControlSite> site_;
  std::unique_ptr<LineWindowKeys> keys_;
  QWidget* control_ = nullptr;         // the control in place, when one was made
  FieldControl* controlCall_ = nullptr;  // the same control as a field control
  CPrintItem* controlItem_ = nullptr;
  bool textMode_ = false;
  QString savedText_;
  // The mask window whose function-key bar shows the line modes' keys: the function keys
  // typed in this window mean what they mean there.
  QPointer<QMdiSubWindow> maskWindow_;
};
