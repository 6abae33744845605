// DURVOView: the text console of a running script, and the call-back through which the
// script run time reaches it: output (4100), a key from the input queue (4101), an error
// box (4126), the busy count (4127, 4128), the window (4144) and the end of the program
// (4155). Codes it does not know go to the next call-back.
//
// Threads: the run time calls from its own thread; such a call runs on the GUI thread
// while the caller waits (nothing, answered 0, once the console's window is gone), so the
// screen, the input queue and the widget are only touched on the GUI thread.
#pragma once

#include <QFont>
#include <QRect>
#include <cstdint>
#include <deque>

#include "Qvtcom/base/callmeback.h"
#include "platform/window/message_target.h"
#include "script_console/console_screen.h"
#include "script_console/export.h"

class QPainter;
class QWidget;

class QVT_SCRIPT_CONSOLE_API DURVOView : public CallMeBack, public ConsoleSink {
 public:
  // Characters the input queue holds at most; more typed ahead are dropped.
  static constexpr std::size_t kInputQueueLimit = 4096;

  DURVOView();
  ~DURVOView() override;

  // The console draws in `view` and takes calls through the window `window`.
  void SetWindow(QWidget* view, qvtwin::WindowId window);
  // Measures the console font and sets the number of columns and rows that fit.
  void CalcTextMetrics();
  // Draws the rows that meet the clip rectangle (view coordinates).
  void Paint(QPainter& painter, const QRect& clip);

  intptr_t Call(int code, void* first, void* second) override;

  // Typed characters (code page 1252), each `repeat` times, while the queue has room.
  void AddInput(int character, int repeat = 1);

  void WriteText(std::string_view text) { screen_.WriteText(text); }
  ConsoleScreen& Screen() { return screen_; }
  const QFont& Font() const { return font_; }
  int LineHeight() const { return line_height_; }
  int CharWidth() const { return char_width_; }

  bool IsRunning() const { return running_; }
  int BusyCount() const { return busy_count_; }
  std::size_t InputQueued() const { return input_.size(); }
  void SetNextCallBack(CallMeBack* next) { next_ = next; }

  // ConsoleSink
  void InvalidateCells(int column, int row, int count) override;
  void InvalidateAll() override;
  void RepaintNow() override;
  void TakeFocus() override;

 protected:
  void SetRunning(bool running) { running_ = running; }
  void SetCloseWhenDone(bool close) { close_when_done_ = close; }

 private:
  // The call on the GUI thread.
  intptr_t CallHere(int code, void* first);

  QWidget* view_ = nullptr;
  qvtwin::WindowId window_ = 0;
  ConsoleScreen screen_;
  std::deque<unsigned char> input_;
  QFont font_;
  int line_height_ = 16;
  int char_width_ = 8;
  bool running_ = false;
  int busy_count_ = 0;
  bool close_when_done_ = false;
  CallMeBack* next_ = nullptr;
};
