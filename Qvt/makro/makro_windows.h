// The macro player's two windows: the message bar (QVTMakroMsg), a thin frameless tool
// window on top of the main frame that shows the texts of message steps, and the
// single-step dialog (CSSTDlg), which shows each step before it plays and asks whether to
// step, skip, stop or go on. The dialog runs modally; its event loop keeps the program
// painting and serving its windows meanwhile. GUI thread only.
#pragma once

#include <QDialog>
#include <QWidget>
#include <string>

#include "Qvt/makro/export.h"
#include "Qvt/makro/makro_step.h"

class QLabel;
class QLineEdit;

class QVT_MAKRO_API QVTMakroMsg final : public QWidget {
 public:
  explicit QVTMakroMsg(QWidget* parent);
  void SetText(const std::string& text);
  std::string Text() const;

 private:
  QLabel* text_;
};

class QVT_MAKRO_API CSSTDlg final : public QDialog {
 public:
  // What the user chose; the values are the dialog's results.
  enum Choice { kGo = 0, kStep = 1, kStop = 2, kSkip = 3 };

  CSSTDlg(const std::string& title, QWidget* parent);
  // Shows the step modally (at the top right of the main window's client area when there
  // is one) and returns the choice; closing the dialog stops.
  Choice Ask(const MakroMessage& step, QWidget* mainWindow);

  // The kind name shown for a step ("TASTE", "MENUE", ...).
  static std::string KindName(int kind);

  QLineEdit* KindField() const { return kind_; }
  QLineEdit* TextField() const { return text_; }

 private:
  QLineEdit* kind_;
  QLineEdit* text_;
};
