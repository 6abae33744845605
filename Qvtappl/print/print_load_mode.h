// The load mode of items: whether loading gives data items and info fields their value
// buffers (run time) or leaves them without (designer). A document loads its items in its
// own mode by opening an ItemLoadScope on the loading thread; a load outside any scope
// takes the designer flag (designer_flag.h). The mode is the loading thread's own, so a
// window that paints in designer mode on another thread never changes what a worker's
// load builds.
#pragma once

#include "Qvtappl/export.h"

namespace qvtprint {

class QVTAPPL_API ItemLoadScope {
 public:
  explicit ItemLoadScope(bool designer);
  ~ItemLoadScope();
  ItemLoadScope(const ItemLoadScope&) = delete;
  ItemLoadScope& operator=(const ItemLoadScope&) = delete;

 private:
  int previous_;  // the thread's mode before: -1 none, 0 run time, 1 designer
};

// True when a load on this thread builds designer items (no value buffers).
QVTAPPL_API bool LoadsDesignerItems();

}  // namespace qvtprint
