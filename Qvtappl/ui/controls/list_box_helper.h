// ListBoxHelper: a list box that keeps up to two partner lists in step with it: its
// selection (while synchronisation is on) and its top line. Lists of one table's columns
// side by side scroll and select as one. Qt header; GUI thread only.
#pragma once

#include <QListWidget>

#include "Qvtappl/ui/export.h"

class QVTAPPL_UI_API ListBoxHelper : public QListWidget {
 public:
  explicit ListBoxHelper(QWidget* parent = nullptr);

  void SetPartner1(ListBoxHelper* partner) { partner1_ = partner; }
  void SetPartner2(ListBoxHelper* partner) { partner2_ = partner; }
  // Sets the flag of this list and of both partners.
  void SetSync(bool on);
  bool IsSync() const { return sync_; }
  // Selects this list's selected line in the partners (when on) and scrolls them to this
  // list's top line.
  void Sync();
  int TopIndex() const;

 private:
  ListBoxHelper* partner1_ = nullptr;
  ListBoxHelper* partner2_ = nullptr;
  bool sync_ = true;
  bool syncing_ = false;  // a partner's change caused by this list's Sync comes back here
};
