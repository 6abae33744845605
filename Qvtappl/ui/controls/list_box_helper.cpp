// ListBoxHelper: Sync runs on the list's own selection and scroll changes. A partner that
// changes because of it runs its own Sync, which would reach this list again; a list that
// is syncing ignores that echo.
#include "Qvtappl/ui/controls/list_box_helper.h"

#include <QScrollBar>

ListBoxHelper::ListBoxHelper(QWidget* parent) : QListWidget(parent) {
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  connect(this, &QListWidget::currentRowChanged, this, [this](int) { Sync(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { Sync(); });
}

void ListBoxHelper::SetSync(bool on) {
  sync_ = on;
  if (partner1_ != nullptr) partner1_->sync_ = on;
  if (partner2_ != nullptr) partner2_->sync_ = on;
}

int ListBoxHelper::TopIndex() const { return verticalScrollBar()->value(); }

void ListBoxHelper::Sync() {
  if (syncing_) return;
  syncing_ = true;
  for (ListBoxHelper* partner : {partner1_, partner2_}) {
    if (partner == nullptr || partner->syncing_) continue;
    partner->syncing_ = true;
    if (currentRow() >= 0 && sync_) partner->setCurrentRow(currentRow());
    partner->verticalScrollBar()->setValue(TopIndex());
    partner->syncing_ = false;
  }
  syncing_ = false;
}
