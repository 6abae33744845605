// The search dialogs: CSearchDocDlg collects the settings of a search in the active
// document (bits 0-7), CGlobalSearchDlg searches a set of design files (bits 0-9) and
// lists those with hits. Both start with the settings last used in either (profile
// section "MORV"). The search in files works through a SearchHost, which knows the
// designer's documents: it asks the first view of each document with call-back 2028;
// files opened for the search are closed after it, files already open stay so. The loop
// lets window events through between files, which is how "Suche anhalten" stops it
// before the next file. GUI thread only.
#pragma once

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Qvtappl/fields/search_doc.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace morvui {

inline constexpr char kSearchSection[] = "MORV";

// One check box per flag bit, in bit order.
struct SearchFlagBox {
  std::uint32_t bit;
  int id;
  const char* text;  // UTF-8
};
const std::vector<SearchFlagBox>& SearchFlagBoxes();

class CSearchDocDlg : public QDialog {
 public:
  explicit CSearchDocDlg(QWidget* parent = nullptr);
  // The profile's settings into settings and into the dialog; the text gets the focus,
  // all of it selected.
  void InitSearchDoc(CSearchDoc& settings);
  // After OK: the boxes and the text into settings (bits 8 and 9 clear) and the profile
  // (whose bits 8 and 9 stay as they were).
  void GetSearchDoc(CSearchDoc& settings);

  QLineEdit& Text() const { return *text_; }
  QCheckBox& Box(std::uint32_t bit) const;

 private:
  QLineEdit* text_;
  std::vector<QCheckBox*> boxes_;
};

// What the search in files needs of the designer. Documents are their windows.
class SearchHost {
 public:
  virtual ~SearchHost() = default;
  // The open document of path (compared without regard to letter case), or null.
  virtual QWidget* FindOpenDocument(const std::string& path) = 0;
  // Opens path; null when it cannot be read.
  virtual QWidget* OpenDocument(const std::string& path) = 0;
  // Call-back 2028 to the document's first view: true when it has a hit (shown).
  virtual bool AskFirstView(QWidget* document, CSearchDoc& settings) = 0;
  virtual void CloseDocument(QWidget* document) = 0;
  // The files of the project: those in "Formular" with each template's extension, in
  // template order.
  virtual std::vector<std::string> ProjectFiles() = 0;
  // The file chooser; empty on Cancel.
  virtual std::vector<std::string> ChooseFiles() = 0;
};

class CGlobalSearchDlg : public QDialog {
 public:
  CGlobalSearchDlg(SearchHost& host, QWidget* parent = nullptr);

  // Before each showing: the profile's settings, no selection, no search running.
  void Prepare();

  void OnChooseFiles();
  void OnClearSelection();
  // "&Suche starten": stops a running search, or starts one (over the project's files
  // when nothing is selected).
  void OnStartStop();
  void SelectProjectFiles();
  void RunSearch();
  bool IsSearching() const { return searching_.load(); }
  // A double click on a result: the file opened and its first hit shown.
  void OnResultActivated(const std::string& path);

  const std::vector<std::string>& Selection() const { return selection_; }
  QLineEdit& Text() const { return *text_; }
  QCheckBox& Box(std::uint32_t bit) const;
  QLabel& CountLabel() const { return *count_; }
  QPushButton& StartButton() const { return *start_; }
  QListWidget& Results() const { return *results_; }
  // Runs between two files (after events were let through); tests stop the search here.
  std::function<void(const std::string& path)> betweenFiles;

 protected:
  void done(int result) override;

 private:
  CSearchDoc SettingsFromBoxes() const;
  void ShowFileCount();
  void PumpMessages();

  SearchHost& host_;
  QLineEdit* text_;
  std::vector<QCheckBox*> boxes_;
  QLabel* count_;
  QPushButton* start_;
  QListWidget* results_;
  std::vector<std::string> selection_;
  std::atomic<bool> searching_{false};
};

}  // namespace morvui
