// CTextEdit: the design canvas's in-place editor of a typed text. It grows with its text
// and hands Enter and Escape to its view instead of typing them. Qt header; GUI thread
// only.
#pragma once

#include <QLineEdit>
#include <functional>

#include "Qvtappl/print/char_format.h"

namespace morvui {

inline constexpr int kEditorControlId = 110;

// What the editor tells its view: Enter commits the text, Escape discards it.
struct TextEditReports {
  std::function<void()> commit;
  std::function<void()> cancel;
};

class CTextEdit : public QLineEdit {
 public:
  // A visible child of parent at the device point, in the format's font.
  CTextEdit(QWidget* parent, QPoint at, const CCharFormat& format, TextEditReports reports);
  const CCharFormat& Format() const { return format_; }
  // The text from now on in format's font and size.
  void SetFormat(const CCharFormat& format);
  // The typed text in code page 1252.
  CString Text() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ApplyFormat();
  void Fit();
  int FormatHeightPixels() const;

  CCharFormat format_;
  TextEditReports reports_;
};

}  // namespace morvui
