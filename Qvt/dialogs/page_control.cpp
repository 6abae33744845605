/*
 * Shows pages as tabs and builds each one when it first becomes current. An index means the same
 * page in tabs_, pages_ and built_. OK validates and applies only the built pages; the others have
 * no controls yet.
 */
#include "Qvt/dialogs/page_control.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

PropertyPage::~PropertyPage() = default;

PageControl::PageControl(const QString& caption, QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName("ok");
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &PageControl::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PageControl::reject);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { BuildIfNeeded(index); });
  resize(520, 480);
}

PageControl::~PageControl() = default;

void PageControl::AddPage(std::unique_ptr<PropertyPage> page) {
  // Read before the move, which leaves page null.
  const QString caption = page->Caption();
  pages_.push_back(std::move(page));
  built_.push_back(false);
  // Adding the first tab makes it current, which builds it.
  tabs_->addTab(new QWidget, caption);
}

void PageControl::ShowPage(int index) {
  tabs_->setCurrentIndex(index);
  // Qt sends no currentChanged for a tab that is already current; after a real change this second
  // call does nothing.
  BuildIfNeeded(index);
}

void PageControl::BuildIfNeeded(int index) {
  if (index < 0 || index >= PageCount() || built_[static_cast<std::size_t>(index)]) return;
  // Marked before Build, so a tab change during it cannot build the page twice.
  built_[static_cast<std::size_t>(index)] = true;
  QWidget* page = tabs_->widget(index);
  pages_[static_cast<std::size_t>(index)]->Build(page);
  // Controls made inside a page that is already on screen stay hidden until shown.
  for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();
}

void PageControl::accept() {
  // All built pages are validated before one is applied: if page 2 refuses, its tab comes to the
  // front and page 0 has changed nothing.
  for (int i = 0; i < PageCount(); ++i) {
    if (built_[static_cast<std::size_t>(i)] && !pages_[static_cast<std::size_t>(i)]->Validate()) {
      tabs_->setCurrentIndex(i);
      return;
    }
  }
  for (int i = 0; i < PageCount(); ++i) {
    if (built_[static_cast<std::size_t>(i)]) pages_[static_cast<std::size_t>(i)]->Apply();
  }
  OnApplied();
  QDialog::accept();
}
