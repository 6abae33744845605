// FKeyBar: the function-key bar at the bottom of a client window: ten buttons F1 to F10
// side by side, 20 pixels high, control ids 1 to 10, each labelled "F<n>-" and eight
// blanks until the key tables give it the text of the command on that key (SetLabel).
// What a pressed button does belongs to the key tables too: the bar only reports the
// button's number (onPressed).
//
// Threads: the GUI thread.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "Qvt/frames/export.h"
#include "Qvtappl/tools/tools_string.h"

class QPushButton;

class QVT_FRAMES_API FKeyBar : public QWidget {
 public:
  static constexpr int kHeight = 20;
  static constexpr int kButtons = 10;
  // The frame edge left of every button (the system's edge width).
  static constexpr int kEdge = 2;

  explicit FKeyBar(QWidget* parent = nullptr);

  // Button 1 to 10; null for another number.
  QPushButton* Button(int number) const;
  // The label of a button (1252); a number outside 1-10 is ignored.
  void SetLabel(int number, const CString& text);
  // "F<n>-" and eight blanks.
  static CString DefaultLabel(int number);

  std::function<void(int number)> onPressed;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceButtons();

  std::array<QPushButton*, kButtons> buttons_{};
};
