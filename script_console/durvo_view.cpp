// The script console. The font is pinned (DejaVu Sans Mono, 10 pixels) so that a script
// sees the same number of columns wherever it runs. The cell width is the font's advance:
// the text of a row is drawn as whole strings, so cells must match the advance for the
// columns to line up.
//
// Painting draws every row and segment that meets the clip rectangle (also one that
// begins left of it), so a partial repaint never leaves a cut segment out.
#include "script_console/durvo_view.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "Qvtappl/program/message_box.h"
#include "dvcommon/host_codes.h"
#include "platform/window/gui_thread.h"
#include "platform/window/text.h"

namespace {

QFont PinnedConsoleFont() {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setPixelSize(13);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setKerning(false);
  return font;
}

// Control characters show as an arrow (an ESC that starts no sequence, mostly).
QString Displayed(const std::string& text) {
  QString shown = qvtwin::ToQString(text);
  for (QChar& c : shown) {
    if (c.unicode() < 0x20) c = QChar(0x2190);
  }
  return shown;
}

}  // namespace

DURVOView::DURVOView() : screen_(*this), font_(PinnedConsoleFont()) {}

DURVOView::~DURVOView() = default;

void DURVOView::SetWindow(QWidget* view, qvtwin::WindowId window) {
  view_ = view;
  window_ = window;
}

void DURVOView::CalcTextMetrics() {
  QFontMetrics metrics(font_);
  line_height_ = std::max(metrics.height() + metrics.leading(), 1);
  char_width_ = std::max(metrics.horizontalAdvance(QLatin1Char('M')), 1);
  if (view_ == nullptr) return;
  view_->setFont(font_);
  screen_.SetSize(view_->width() / char_width_, view_->height() / line_height_);
}

void DURVOView::Paint(QPainter& painter, const QRect& clip) {
  painter.save();
  painter.setFont(font_);
  painter.setPen(view_ != nullptr ? view_->palette().color(QPalette::WindowText) : QColor(Qt::black));
  const QRect area = clip.adjusted(-1, -1, 1, 1);
  const int ascent = QFontMetrics(font_).ascent();
  const int first_row = std::max(area.top() / line_height_, 0);
  const int last_row = std::min(area.bottom() / line_height_, screen_.LineCount() - 1);
  for (int row = first_row; row <= last_row; ++row) {
    const int top = row * line_height_;
    for (const ConsoleScreen::Segment& segment : screen_.LineAt(row)) {
      const int left = segment.column * char_width_;
      const int right = left + static_cast<int>(segment.text.size()) * char_width_;
      if (right < area.left() || left > area.right()) continue;
      painter.drawText(left, top + ascent, Displayed(segment.text));
    }
  }
  painter.restore();
}

intptr_t DURVOView::Call(int code, void* first, void* second) {
  // A call from the script's thread is run by the GUI thread, where the window is
  // destroyed: a window that still has its id there is still there.
  if (second != static_cast<void*>(this) && !qvtwin::IsGuiThread()) {
    return qvtwin::RunOnGuiThread([this, window = window_, code, first]() -> std::intptr_t {
      return qvtwin::IsWindow(window) ? CallHere(code, first) : 0;
    });
  }
  return CallHere(code, first);
}

intptr_t DURVOView::CallHere(int code, void* first) {
  const auto answer = reinterpret_cast<intptr_t>(first);
  switch (code) {
    case hostcode::kOutput:
      if (first != nullptr) screen_.WriteText(static_cast<const char*>(first));
      return answer;
    case hostcode::kReadKey: {
      if (input_.empty()) return -1;
      int c = input_.front();
      input_.pop_front();
      return c;
    }
    case hostcode::kErrorBox:
      QVTMessageBox(first != nullptr ? static_cast<const char*>(first) : "", kMbOk | kMbIconStop, this);
      return answer;
    case hostcode::kBeginCritical:
      ++busy_count_;
      return answer;
    case hostcode::kEndCritical:
      if (busy_count_ > 0) --busy_count_;
      return answer;
    case hostcode::kFrameWindow:
      return static_cast<intptr_t>(window_);
    case hostcode::kTaskEnded:
      // Answered 0: the run time keeps the task, which the program's owner deletes. (A
      // non-zero answer would take the task over, and the owner would wait for it in
      // vain.) The run time then offers the end to the I/O call-back, the console again.
      if (running_ && close_when_done_) qvtwin::PostMessage(window_, qvtwin::kWmClose, 0, 0);
      running_ = false;
      return 0;
    default:
      if (next_ != nullptr && IsValidCallMeBack(next_)) return next_->Call(code, first, nullptr);
      return answer;
  }
}

void DURVOView::AddInput(int character, int repeat) {
  for (int i = 0; i < repeat && input_.size() < kInputQueueLimit; ++i) {
    input_.push_back(static_cast<unsigned char>(character));
  }
}

void DURVOView::InvalidateCells(int column, int row, int count) {
  if (view_ != nullptr) view_->update(column * char_width_, row * line_height_, count * char_width_, line_height_);
}

void DURVOView::InvalidateAll() {
  if (view_ != nullptr) view_->update();
}

void DURVOView::RepaintNow() {
  if (view_ != nullptr) view_->repaint();
}

void DURVOView::TakeFocus() {
  if (view_ != nullptr) view_->setFocus(Qt::OtherFocusReason);
}
