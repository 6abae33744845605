// PageControl: a property sheet. Each page is built when it is first shown; OK asks the
// shown pages to check their values (a failing check shows its page, and the sheet stays
// open) and then applies them in page order; pages never shown are neither checked nor
// applied. Cancel applies nothing. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "Qvt/dialogs/export.h"

class QTabWidget;

class QVT_DIALOGS_API PropertyPage {
 public:
  virtual ~PropertyPage();
  virtual QString Caption() const = 0;
  // Builds the page's controls into `page` (called once, when it is first shown).
  virtual void Build(QWidget* page) = 0;
  // The page's values are acceptable; else it has told the user why.
  virtual bool Validate() { return true; }
  virtual void Apply() {}
};

class QVT_DIALOGS_API PageControl : public QDialog {
 public:
  PageControl(const QString& caption, QWidget* parent = nullptr);
  ~PageControl() override;

  void AddPage(std::unique_ptr<PropertyPage> page);
  // Shows the page (building it when needed).
  void ShowPage(int index);
  bool WasShown(int index) const { return built_.at(static_cast<std::size_t>(index)); }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  QTabWidget* Tabs() const { return tabs_; }

  // OK: checks and applies the shown pages, then closes with Accepted.
  void accept() override;

 protected:
  // After every shown page applied; the sheet closes afterwards.
  virtual void OnApplied() {}

 private:
  void BuildIfNeeded(int index);

  QTabWidget* tabs_;
  std::vector<std::unique_ptr<PropertyPage>> pages_;
  std::vector<bool> built_;
};
