// Three small modal dialogs: pick one line of a list (605, sized to its lines), show and
// edit a text file (606), enter a command line (611). Qt header; GUI thread only; texts
// are 1252 bytes.
#pragma once

#include <string>
#include <vector>

#include "Qvtappl/ui/export.h"
#include "platform/window/dialog.h"

class QListWidget;

class QVTAPPL_UI_API CListboxDlg : public qvtwin::Dialog {
 public:
  static constexpr int kMaxVisibleLines = 15;
  static constexpr int kMinWidthChars = 24;

  explicit CListboxDlg(QWidget* parent = nullptr);
  void AddString(const std::string& line) { lines_.push_back(line); }
  void SetTitle(const std::string& title) { title_ = title; }
  void SetDefault(int line) { default_line_ = line; }
  // The chosen line's index (-1 when none was selected) and text.
  int GetSelected() const { return selected_; }
  const std::string& GetSelectedString() const { return selected_text_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<std::string> lines_;
  std::string title_;
  int default_line_ = 0;
  int selected_ = -1;
  std::string selected_text_;
  QListWidget* list_;
};

class QVTAPPL_UI_API CTextboxDlg : public qvtwin::Dialog {
 public:
  // file: a system path; title: the caption (the file name when empty).
  CTextboxDlg(const std::string& file, const std::string& title, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  // Writes the text anew into the file (a file that cannot be written is reported) and
  // closes with OK in any case.
  void OnOK() override;

 private:
  std::string file_;
  std::string title_;
};

class QVTAPPL_UI_API CCmdLineDlg : public qvtwin::Dialog {
 public:
  explicit CCmdLineDlg(QWidget* parent = nullptr);
  std::string command_line;  // the entered line after OK

 protected:
  void OnInitDialog() override;
  void OnOK() override;
};
