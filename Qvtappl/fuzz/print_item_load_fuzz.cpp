// Fuzz target for loading print items of every class: the input's first byte picks
// binary (bit 0 clear) or text mode (bit 0 set) and the designer load (bit 1 set) or the
// run-time load that allocates value buffers; the rest is read as stored objects. Loading
// must end in objects or a QVTError. Each loaded item is evaluated without a program,
// searched, copied and stored again.
#include <cstdint>
#include <memory>

#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtcom/fuzz/fuzz_store.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// The item bases have no factory in the library; their seeds still load here.
dynamic::factory<CPrintItem> fuzzItemBaseFactory;
dynamic::factory<CPrintFont> fuzzFontBaseFactory;

void UsePrintItem(CPrintItem& item) {
  (void)item.IsVisible(nullptr);
  (void)item.IsEdit(3);
  (void)item.IsDisplay(-1);
  item.CalcColor(nullptr);
  item.CalcFormat(nullptr);
  (void)item.SearchData(CSearchDoc(0xFFFF, "kd"));
  item.ChangeAppSymbol("kd", "lf");
  if (CPrintData* data = item.IsCPrintData()) {
    data->UpdateFromDB();
    if (auto* edit = dynamic_cast<CPrintEdit*>(data)) {
      (void)edit->PlCheck();
      (void)edit->GetPlText();
    }
    CPrintEdit converted(*data);
    CPrintBarcode barcode(*data);
  }
  if (auto* column = dynamic_cast<CInfoField*>(&item)) column->Format();
  QVTMemFile out;
  persistent_QVTMemFile again(out);
  item.flush(again);
}

void LoadPrintItemsFrom(persistent_store& store) {
  while (store.BytesLeft() > 0) {
    std::unique_ptr<persistent> object = persistent::load(store);
    if (auto* item = dynamic_cast<CPrintItem*>(object.get())) UsePrintItem(*item);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  qvtprint::ItemLoadScope mode((data[0] & 2) != 0);
  try {
    qvtcom::fuzz::LoadFromFuzzInput(data, size, LoadPrintItemsFrom);
  } catch (const QVTError&) {
    // A refused image: the expected outcome for most inputs.
  }
  return 0;
}
