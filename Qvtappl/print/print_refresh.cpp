// The refresh of data items from their fields: a field whose value changes refreshes the
// data item bound to it (UpdateFromDB), which takes the value, formats it and tells its
// control. Installed into the field library when this library is loaded.
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/print_data.h"

namespace {

void RefreshDataItem(CPrintItem* item) {
  if (CPrintData* data = item->IsCPrintData()) data->UpdateFromDB();
}

struct DataItemRefreshInstaller {
  DataItemRefreshInstaller() { SetBoundItemRefresh(&RefreshDataItem); }
} installDataItemRefresh;

}  // namespace
