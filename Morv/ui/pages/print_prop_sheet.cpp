/*
 * Runs the pages of a property sheet as one unit: they are gathered in tabs, checked together on
 * OK and then stored.
 */
#include "Morv/ui/pages/print_prop_sheet.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace morvpages {

ItemPage::ItemPage(const QString& objectName, const QString& caption) : caption_(caption) {
  setObjectName(objectName);
}

CPrintPropSheet::CPrintPropSheet(const QString& caption, QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)) {
  setWindowTitle(caption);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("cancel"));
  // accept is virtual, so this connection reaches CPrintPropSheet::accept and its checks, not the
  // plain dialog close.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
}

void CPrintPropSheet::AddPage(ItemPage* page) {
  // This list only refers to the pages; addTab makes the tab widget their Qt parent, which deletes
  // them.
  pages_.push_back(page);
  tabs_->addTab(page, page->Caption());
}

void CPrintPropSheet::accept() {
  // Nothing is written until every page is acceptable, so a refusal leaves the item whole.
  for (ItemPage* page : pages_) {
    // The first refusal ends the attempt: if the second of three pages refuses, its tab comes
    // forward, the third is not asked and none is stored.
    const QString message = page->Check();
    if (!message.isEmpty()) {
      tabs_->setCurrentWidget(page);
      showMessage(message);
      return;
    }
  }
  for (ItemPage* page : pages_) page->Store();
  QDialog::accept();
}

}  // namespace morvpages
