// "Laden/Speichern": ten slot buttons "&<n> - <text>" over a slot file. In save mode a
// click puts the current text into that slot and writes the file; in load mode it makes
// the slot's text the current text and writes nothing. Either ends the dialog with OK.
// A file that cannot be read leaves the slots empty; one that cannot be written is not
// reported. GUI thread only.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "Qvt/dialogs/export.h"
#include "Qvt/dialogs/slot_file.h"

class QPushButton;

class QVT_DIALOGS_API QVTLoadSaveDlg final : public QDialog {
 public:
  QVTLoadSaveDlg(std::string fileName, std::string current, bool save, QWidget* parent = nullptr);
  // After the dialog: the current text (a loaded slot's text in load mode).
  const std::string& Current() const { return current_; }

 private:
  void OnSlot(int slot);

  std::string fileName_;
  std::string current_;
  bool save_;
  SlotTexts texts_;
};
