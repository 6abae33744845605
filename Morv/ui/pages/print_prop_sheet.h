// CPrintPropSheet: the modal property sheet of a design item, a tab per page. Pages load
// their values from the item when they are made; the item is touched only on OK, when
// every page checks its values (a failing check shows its page and the sheet stays open)
// and then writes back, in page order. Cancel writes nothing. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QTabWidget;

namespace morvpages {

class ItemPage : public QWidget {
 public:
  // The page's object name is the name its tests and the sheet find it by.
  ItemPage(const QString& objectName, const QString& caption);
  const QString& Caption() const { return caption_; }
  // An empty text when the values are acceptable, else the message to show.
  virtual QString Check() const { return {}; }
  virtual void Store() = 0;

 private:
  QString caption_;
};

class CPrintPropSheet : public QDialog {
 public:
  explicit CPrintPropSheet(const QString& caption, QWidget* parent = nullptr);

  // The sheet owns the page.
  void AddPage(ItemPage* page);
  const std::vector<ItemPage*>& Pages() const { return pages_; }
  QTabWidget* Tabs() const { return tabs_; }
  // Shows a refused check's message; a message box unless replaced (tests record it).
  std::function<void(const QString&)> showMessage;

  void accept() override;

 private:
  QTabWidget* tabs_;
  std::vector<ItemPage*> pages_;
};

}  // namespace morvpages
