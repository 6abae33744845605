// The function-key bar: ten buttons F1 to F10 in a row, each showing the label of the
// definition bound to it and, over it, a transparent overlay (QVTFKeyTop) that draws the
// toggle mark: a green frame for "on", a red cross for "off". A click on a button acts as
// if its key had been pressed in the window's focus control.
//
// Threads: GUI thread only.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <string_view>

#include "Qvt/keys/export.h"

inline constexpr int kFKeyBarHeight = 20;

// Toggle marks of a button.
enum class ToggleMark { kNone = 0, kOn = 1, kOff = 2 };

class CFKeyButton;

// The overlay: draws the mark of its button and lets the mouse through to it.
class QVT_KEYS_API QVTFKeyTop : public QWidget {
 public:
  explicit QVTFKeyTop(CFKeyButton& button);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CFKeyButton& button_;
};

class QVT_KEYS_API CFKeyButton : public QPushButton {
 public:
  // number: 1 to 10.
  CFKeyButton(int number, QWidget* parent);

  int Number() const { return number_; }
  ToggleMark Mark() const { return mark_; }
  void SetMark(ToggleMark mark);
  // "F<n>-" and the label (code page 1252) padded to eight places.
  void SetLabel(std::string_view label);
  QVTFKeyTop& Overlay() { return *overlay_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Runs the key of the button through the filter in the window's focus control.
  void Press();

  int number_;
  ToggleMark mark_ = ToggleMark::kNone;
  QVTFKeyTop* overlay_;
};

// The label text of a button: "F%d-%-8s".
QVT_KEYS_API QString FKeyButtonText(int number, std::string_view label);

class QVT_KEYS_API FKeyBar : public QWidget {
 public:
  explicit FKeyBar(QWidget* parent = nullptr);

  // number: 1 to 10.
  CFKeyButton& Button(int number) { return *buttons_[static_cast<std::size_t>(number - 1)]; }
  // All buttons disabled, without mark, labelled "F<n>-" and eight blanks.
  void Reset();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::array<CFKeyButton*, 10> buttons_{};
};
