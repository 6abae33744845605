// Fuzz target for loading stored fields: the input's first byte picks binary mode (a
// memory file store) or text mode (a text store over the same bytes), the rest is read
// as stored objects. Loading must end in objects or a QVTError; anything else is a
// finding. A loaded field is stored again, so its extension list is walked as well.
#include <cstdint>
#include <memory>

#include "Qvtappl/fields/dfield.h"
#include "Qvtcom/fuzz/fuzz_store.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// Loads objects until the data ends; every loaded field is stored again.
void LoadFieldsFrom(persistent_store& store) {
  while (store.BytesLeft() > 0) {
    std::unique_ptr<persistent> object = persistent::load(store);
    if (auto* field = dynamic_cast<DField*>(object.get())) {
      QVTMemFile out;
      persistent_QVTMemFile again(out);
      field->flush(again);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    qvtcom::fuzz::LoadFromFuzzInput(data, size, LoadFieldsFrom);
  } catch (const QVTError&) {
    // A refused image: the expected outcome for most inputs.
  }
  return 0;
}
