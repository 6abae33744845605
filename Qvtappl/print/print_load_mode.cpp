// The item load mode: one value per thread, -1 while no scope is open.
#include "Qvtappl/print/print_load_mode.h"

#include "Qvtappl/program/designer_flag.h"

namespace qvtprint {

namespace {

thread_local int itemLoadMode = -1;

}  // namespace

ItemLoadScope::ItemLoadScope(bool designer) : previous_(itemLoadMode) {
  itemLoadMode = designer ? 1 : 0;
}

ItemLoadScope::~ItemLoadScope() { itemLoadMode = previous_; }

bool LoadsDesignerItems() { return itemLoadMode < 0 ? IsMorv() : itemLoadMode == 1; }

}  // namespace qvtprint
