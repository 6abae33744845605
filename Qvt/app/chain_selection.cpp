/*
 * Reads the filter list from the memory file once, then adds its filters at each place whose mask
 * has a file.
 */
#include "Qvt/app/chain_selection.h"

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/selection.h"

void ChainSelection::ApplyFilters(QVTBaseApp& app) {
  if (data_ == nullptr) return;
  // The data stay held after reading, so each pass must start from the front.
  data_->Rewind();
  QVTSingleSelectionList list;
  {
    persistent_CQVTMemFile store(*data_);
    list.serialize(store, persistent::loading);
  }
  for (std::int32_t place = 1; place <= app.Files().PlaceCount(); ++place) {
    QVTMask* mask = app.Files().MaskAt(place);
    if (mask == nullptr || mask->File() == nullptr) continue;
    for (int i = 0; i < list.Count(); ++i) mask->File()->AddFilter(list.At(i));
  }
}
