// Fuzz target for loading the print support's stored objects (character formats, design
// grids, barcodes): the input's first byte picks binary or text mode, the rest is read as
// stored objects. Loading must end in objects or a QVTError. Each loaded object is used
// the way drawing uses it (font conversions, snapping, the barcode's pattern, width and
// drawing on a recording context) and stored again.
#include <cstdint>
#include <memory>

#include "Qvtappl/print/barcode.h"
#include "Qvtappl/print/char_format.h"
#include "Qvtappl/print/char_format_font.h"
#include "Qvtappl/print/raster.h"
#include "Qvtcom/fuzz/fuzz_store.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/draw/recording_dc.h"

namespace {

// Barcodes are stored inside their items and have no factory in the library; whole
// barcode objects load here.
dynamic::factory<CBarcode> fuzzBarcodeFactory;

// Patterns longer than this are measured but not drawn, so one input stays quick.
constexpr std::size_t kMaxDrawnElements = 4096;

void UsePrintObject(persistent& object) {
  if (auto* format = dynamic_cast<CCharFormat*>(&object)) {
    for (int mode : {1, 4, 5, 8, 2}) {
      LogicalFont font;
      CharFormatToLogFont(font, *format, mode, 0, 96);
      CCharFormat back;
      LogFontToCharFormat(font, back, mode, 0, 96);
      (void)FontSpecOf(font);
    }
  } else if (auto* grid = dynamic_cast<Raster*>(&object)) {
    CPoint point{INT32_MAX, INT32_MIN};
    grid->SnapToGrid(point);
    grid->RoundToGridTop(point);
    CRect rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    grid->SizeToGrid(rect);
    grid->SnapToGrid(rect);
  } else if (auto* barcode = dynamic_cast<CBarcode*>(&object)) {
    const CString pattern = barcode->Pattern();
    (void)barcode->PatternWidth(pattern);
    if (pattern.size() <= kMaxDrawnElements) {
      qvtdraw::RecordingDc dc;
      barcode->DrawPattern(dc, pattern);
    }
  }
  QVTMemFile out;
  persistent_QVTMemFile again(out);
  object.flush(again);
}

void LoadPrintObjectsFrom(persistent_store& store) {
  while (store.BytesLeft() > 0) {
    std::unique_ptr<persistent> object = persistent::load(store);
    if (object != nullptr) UsePrintObject(*object);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    qvtcom::fuzz::LoadFromFuzzInput(data, size, LoadPrintObjectsFrom);
  } catch (const QVTError&) {
    // A refused image: the expected outcome for most inputs.
  }
  return 0;
}
