// CTextEdit: the design canvas's in-place editor of a typed text. It grows with its text
// and reports Enter (2001) and Escape (2027) to its view instead of typing them; code 104
// hands it a new character format. Qt header; GUI thread only.
#pragma once

#include <QLineEdit>
#include <functional>

#include "Qvtappl/print/char_format.h"

namespace morvui {

inline constexpr int kEditorCommit = 2001;
inline constexpr int kEditorCancel = 2027;
inline constexpr int kEditorFormat = 104;
inline constexpr int kEditorControlId = 110;

class CTextEdit : public QLineEdit {
 public:
  // A visible child of parent at the device point, in the format's font.
  CTextEdit(QWidget* parent, QPoint at, const CCharFormat& format, std::function<void(int code)> report);
  const CCharFormat& Format() const { return format_; }
  // 104 takes the format the argument points to; every code answers 0.
  int Call(int code, const void* argument);
  // The typed text in code page 1252.
  CString Text() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ApplyFormat();
  void Fit();
  int FormatHeightPixels() const;

  CCharFormat format_;
  std::function<void(int code)> report_;
};

}  // namespace morvui
