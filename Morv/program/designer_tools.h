// The designer's tool windows over its documents: the format bar on the main frame (its
// formats go to the active design canvas), the search in files (one dialog for the run,
// searching the designer's documents through call-back 2028 of their first views) and
// the table viewers of command 245. GUI thread only.
#pragma once

#include <QTimer>
#include <memory>
#include <string>

#include "Morv/ui/commands/selection_commands.h"
#include "Morv/ui/search/search_dialogs.h"

namespace morvui {
class CFormatBar;
class CDBViewer;
}  // namespace morvui

namespace morvprog {

class CMorvProgram;

inline constexpr int kCmdViewTable = 245;
inline constexpr int kCmdSearchFiles = 32882;
inline constexpr int kCmdSearchDocument = 32863;
inline constexpr int kCmdNextHit = 32864;

// The documents of the designer as the search in files meets them.
class ProgramSearchHost : public morvui::SearchHost {
 public:
  explicit ProgramSearchHost(CMorvProgram& program) : program_(program) {}
  QWidget* FindOpenDocument(const std::string& path) override;
  QWidget* OpenDocument(const std::string& path) override;
  bool AskFirstView(QWidget* document, CSearchDoc& settings) override;
  void CloseDocument(QWidget* document) override;
  std::vector<std::string> ProjectFiles() override;
  std::vector<std::string> ChooseFiles() override;

 private:
  CMorvProgram& program_;
};

class DesignerTools {
 public:
  // Adds the format bar to the program's main frame.
  explicit DesignerTools(CMorvProgram& program);
  ~DesignerTools();

  morvui::CFormatBar& FormatBar() const { return *formatBar_; }
  // The search in files' dialog, made at its first use (no part of the first window).
  morvui::CGlobalSearchDlg& GlobalSearch();
  // After the printer setup: the bar lists the fonts again.
  void OnPrinterChanged();

  // 32882 "Suchen in Dateien": the dialog, fresh, shown modally.
  void OnSearchFiles();
  // 32863 "Suchen": the document search's settings, then the active document searched and
  // its first hit shown; 32864 the next hit (after the last the first again).
  void OnSearchDocument();
  void OnNextHit();
  // The document search's dialog "Suchen", started from the profile's last settings;
  // false on Cancel, else the settings chosen (also written to the profile).
  bool AskSearchSettings(CSearchDoc& settings);
  const morvui::HitStepper& Hits() const { return hits_; }
  // 245 "Datenbanken": the table chooser, then a viewer of the chosen table.
  void OnViewTable();
  // A viewer of the table in the main frame; null when the table cannot be opened.
  morvui::CDBViewer* ViewTable(const std::string& shortName);
  // The printer-font switch: on while a form is the active window (the bar lists the
  // fonts the printer path offers), off for a mask; other windows leave it.
  bool PrinterFonts() const { return *printerFonts_; }

 private:
  void OnWindowActivated();

  CMorvProgram& program_;
  ProgramSearchHost host_;
  std::unique_ptr<morvui::CGlobalSearchDlg> search_;
  morvui::CFormatBar* formatBar_;
  // The bar shows the active view's format while the user works elsewhere.
  QTimer idle_;
  // Where the canvas's hits stand.
  morvui::HitStepper hits_;
  std::shared_ptr<bool> printerFonts_ = std::make_shared<bool>(false);
  QMetaObject::Connection activation_;
};

}  // namespace morvprog
