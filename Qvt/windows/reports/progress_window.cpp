// The progress window: its layout from template 136, the animation and the cancel.
#include "Qvt/windows/reports/progress_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>
#include <array>
#include <string>

#include "Qvt/reports/loop_control.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/ui/errmsg.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/message_target.h"
#include "platform/window/text.h"

namespace {

// Dialog units of the window's font: a quarter of its average letter width across, an
// eighth of its height down.
struct DialogUnits {
  // Averages over all 52 letters, since a single letter's width would not represent a proportional
  // font.
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    average = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    height = metrics.height();
  }
  // Adding 0.5 makes the cast round to nearest. With an average of 6, X(86) is 129; with a height
  // of 13, Y(25) is 40.625 and becomes 41.
  int X(int units) const { return static_cast<int>(units * average / 4.0 + 0.5); }
  int Y(int units) const { return static_cast<int>(units * height / 8.0 + 0.5); }
  double average = 6;
  double height = 13;
};

// The six frames: a ring of dots of which one is lit, turning by a sixth each frame.
std::array<QPixmap, kProgressFrameCount> MakeFrames() {
  std::array<QPixmap, kProgressFrameCount> frames;
  for (int f = 0; f < kProgressFrameCount; ++f) {
    QPixmap pixmap(kProgressFrameWidth, kProgressFrameHeight);
    pixmap.fill(QColor(192, 192, 192));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0, 0, 128));
    // drawRect's outline reaches one pixel past the given size, so minus 3 leaves a margin of one
    // pixel on every side.
    painter.drawRect(1, 1, kProgressFrameWidth - 3, kProgressFrameHeight - 3);
    // Dot centres, clockwise from the top. The table has one row per frame, so a change of
    // kProgressFrameCount needs new positions here.
    static constexpr int kDots[kProgressFrameCount][2] = {{18, 6}, {27, 11}, {27, 19}, {18, 24}, {9, 19}, {9, 11}};
    for (int d = 0; d < kProgressFrameCount; ++d) {
      painter.setBrush(d == f ? QColor(255, 0, 0) : QColor(128, 128, 128));
      painter.drawRect(kDots[d][0] - 2, kDots[d][1] - 2, 4, 4);
    }
    frames[static_cast<std::size_t>(f)] = pixmap;
  }
  return frames;
}

// The dialog behind a ProgressView. Its button, Escape, the close box and RequestClose all end in
// CancelFromWindow and never hide it; it goes when its owner destroys it. The run is held by
// reference and must outlive the window.
class ProgressWindow : public QDialog, public ProgressView {
 public:
  ProgressWindow(QVTLoopControlWnd& run, QWidget* placeOver) : run_(run), frames_(MakeFrames()) {
    setWindowTitle(qvtwin::ToQString(run.JobName()));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The unique_ptr from MakeProgressWindow owns the window, so Qt must not delete it as well.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const DialogUnits units(font());
    auto Dx = [&units](int u) { return units.X(u); };
    auto Dy = [&units](int u) { return units.Y(u); };
    // Has to come before the button is placed, which takes its position from width().
    setFixedWidth(Dx(86));
    auto* readLabel = new QLabel(QStringLiteral("Gelesen:"), this);
    readLabel->setGeometry(Dx(0), Dy(25), Dx(29), Dy(8) + 4);
    auto* foundLabel = new QLabel(QStringLiteral("Gefunden:"), this);
    foundLabel->setGeometry(Dx(0), Dy(40), Dx(34), Dy(8) + 4);
    read_ = new QLineEdit(this);
    read_->setReadOnly(true);
    read_->setGeometry(Dx(35), Dy(25), Dx(50), Dy(14));
    qvtwin::SetControlId(read_, kControlReadText);
    found_ = new QLineEdit(this);
    found_->setReadOnly(true);
    found_->setGeometry(Dx(35), Dy(40), Dx(50), Dy(14));
    qvtwin::SetControlId(found_, kControlFoundText);
    // The lower text field ends at 40 + 14 = 54 units, so 56 leaves a narrow edge below it.
    fullHeight_ = Dy(56);
    // Compact: the client area down to the top of field 1110.
    compactHeight_ = Dy(25);
    details_ = run.ShowHitsSetting();
    if (run.Parent() == nullptr) {
      auto* cancel = new QPushButton(QStringLiteral("Abbruch"), this);
      qvtwin::SetControlId(cancel, kControlCancel);
      // The left third stays free for the animation: at a width of 129 the button starts at 43,
      // beyond the 36 pixels of a frame.
      cancel->setGeometry(width() / 3, 0, width() - width() / 3, compactHeight_ - 3);
      QObject::connect(cancel, &QPushButton::clicked, [this] { run_.CancelFromWindow(); });
      cancel->setFocus();
    }
    // Needs details_ and both heights set, and must run before the window is placed by its
    // height() below.
    UpdateHeight();
    // A run without parent window animates; one shown by its parent stays disabled.
    if (run.Parent() == nullptr && run.animate != 0) {
      // The timer alone drives the animation and the two texts; without it neither changes.
      timer_ = startTimer(kProgressTimerMs);
      setEnabled(true);
    } else {
      setEnabled(false);
    }
    if (run.Parent() == nullptr) {
      QWidget* over = placeOver;
      if (over == nullptr)
        if (qvtwin::MessageTarget* main = MainWindowTarget()) over = main->Widget();
      // Lower right of the given widget, else of the main window, else of the screen's free area.
      const QRect area = over != nullptr ? over->geometry() : screen()->availableGeometry();
      move(area.right() - width(), area.bottom() - height());
      show();
    }
  }

  bool IsEnabled() const override { return isEnabled(); }
  // close() leads to closeEvent below, so this cancels the run and the window stays up.
  void RequestClose() override { close(); }
  int Frame() const { return frame_; }

 protected:
  void timerEvent(QTimerEvent* event) override {
    // Timers other than the animation's belong to the base class.
    if (event->timerId() != timer_) {
      QDialog::timerEvent(event);
      return;
    }
    frame_ = (frame_ + 1) % kProgressFrameCount;
    update(0, 0, kProgressFrameWidth, kProgressFrameHeight);
    // The setting is polled, so switching it during a run resizes the window at the next tick.
    if (run_.ShowHitsSetting() != details_) {
      details_ = run_.ShowHitsSetting();
      UpdateHeight();
    }
    // The run is asked for its texts only while the fields showing them are within the window.
    if (details_ != 0) {
      std::string read;
      std::string found;
      run_.GetTexts(read, found);
      read_->setText(qvtwin::ToQString(read));
      found_->setText(qvtwin::ToQString(found));
    }
  }
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, kProgressFrameWidth, kProgressFrameHeight, frames_[static_cast<std::size_t>(frame_)]);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      run_.CancelFromWindow();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // The window stays until the run has ended (message 4128); closing it cancels.
    event->ignore();
    run_.CancelFromWindow();
  }
  // The base version would hide the dialog; here it only asks the run to cancel.
  void reject() override { run_.CancelFromWindow(); }

 private:
  // A fixed height also keeps the user from resizing the window to uncover the hidden fields.
  void UpdateHeight() { setFixedHeight(details_ != 0 ? fullHeight_ : compactHeight_); }

  QVTLoopControlWnd& run_;
  std::array<QPixmap, kProgressFrameCount> frames_;
  QLineEdit* read_ = nullptr;
  QLineEdit* found_ = nullptr;
  int fullHeight_ = 0;
  int compactHeight_ = 0;
  int details_ = 0;
  int frame_ = 0;
  int timer_ = 0;
};

}  // namespace

// The cast from void* is unchecked: a caller must convert its pointer to QWidget* before passing
// it, as a derived class with several bases may have another address.
std::unique_ptr<ProgressView> MakeProgressWindow(QVTLoopControlWnd& run, void* placeOver) {
  return std::make_unique<ProgressWindow>(run, static_cast<QWidget*>(placeOver));
}

// Gives null for a null view and for a view of another class.
QDialog* ProgressDialog(ProgressView* view) { return dynamic_cast<ProgressWindow*>(view); }

std::intptr_t WindowRunServices::SendToGui(const std::function<std::intptr_t()>& fn) {
  return qvtwin::RunOnGuiThread(fn);
}

void WindowRunServices::ShowMessage(int number) { errmsg(number); }

void WindowRunServices::Beep() { qvtwin::Beep(); }

std::unique_ptr<ProgressView> WindowRunServices::CreateProgressView(QVTLoopControlWnd& run, void* placeOver) {
  return MakeProgressWindow(run, placeOver);
}
