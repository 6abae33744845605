// FKeyBar: the function-key bar at the bottom of a client window: ten buttons F1 to F10
// (CFKeyButton) side by side, 20 pixels high, control ids 1 to 10, each labelled "F<n>-"
// and eight blanks until the key tables give it the text of the command on that key. Over
// each button a transparent overlay (QVTFKeyTop) draws the button's toggle mark: a green
// frame for "on", a red cross for "off". What a pressed button does belongs to the key
// tables: the bar only reports the button's number (onPressed). The buttons take no
// focus, so a click leaves the focus control as it was.
//
// Threads: the GUI thread.
#pragma once

#include <QFont>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <string_view>

#include "Qvt/frames/export.h"
#include "Qvtappl/tools/tools_string.h"

// Toggle marks of a button.
enum class ToggleMark { kNone = 0, kOn = 1, kOff = 2 };

// The most characters of a label a button shows (its field holds eleven and the zero).
inline constexpr std::size_t kFKeyLabelChars = 11;

// The label text of a button: "F%d-%-8s", the label cut to kFKeyLabelChars.
QVT_FRAMES_API QString FKeyButtonText(int number, std::string_view label);

class CFKeyButton;

// The overlay: draws the mark of its button and lets the mouse through to it.
class QVT_FRAMES_API QVTFKeyTop : public QWidget {
 public:
  explicit QVTFKeyTop(CFKeyButton& button);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CFKeyButton& button_;
};

class QVT_FRAMES_API CFKeyButton : public QPushButton {
 public:
  // number: 1 to 10.
  CFKeyButton(int number, QWidget* parent);

  int Number() const { return number_; }
  ToggleMark Mark() const { return mark_; }
  void SetMark(ToggleMark mark);
  // "F<n>-" and the label (code page 1252) padded to eight places.
  void SetLabel(std::string_view label);
  QVTFKeyTop& Overlay() { return *overlay_; }
  // The font the label is drawn in: the button's own font, made smaller until the label
  // without its padding blanks fits the button's inner width.
  QFont LabelFont() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Draws the label whole: centred text with its padding blanks would be cut at both ends
  // on a narrow button.
  void paintEvent(QPaintEvent* event) override;

 private:
  int number_;
  ToggleMark mark_ = ToggleMark::kNone;
  QVTFKeyTop* overlay_;
};

class QVT_FRAMES_API FKeyBar : public QWidget {
 public:
  static constexpr int kHeight = 20;
  static constexpr int kButtons = 10;
  // The frame edge left of every button (the system's edge width).
  static constexpr int kEdge = 2;

  explicit FKeyBar(QWidget* parent = nullptr);

  // Button 1 to 10; null for another number.
  CFKeyButton* Button(int number) const;
  // The whole text of a button (1252); a number outside 1-10 is ignored.
  void SetLabel(int number, const CString& text);
  // "F<n>-" and eight blanks.
  static CString DefaultLabel(int number);
  // All buttons disabled, without mark, with their default labels.
  void Reset();

  std::function<void(int number)> onPressed;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceButtons();

  std::array<CFKeyButton*, kButtons> buttons_{};
};
