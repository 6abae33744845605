// Fuzz target for loading stored fields: the input's first byte picks binary mode (a
// memory file store) or text mode (a text store over the same bytes), the rest is read
// as stored objects. Loading must end in objects or a QVTError; anything else is a
// finding. A loaded field is stored again, so its extension list is walked as well.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Qvtappl/dfield.h"
#include "Qvtappl/fuzz/fuzz_text_store.h"
#include "Qvtcom/memfile.h"
#include "Qvtcom/persistent.h"
#include "Qvtcom/persistent_memfile.h"
#include "Qvtcom/qvterror.h"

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
  if (size == 0) return 0;
  const bool text = (data[0] & 1) != 0;
  ++data;
  --size;
  try {
    if (text) {
      qvtappl::fuzz::FuzzTextStore store(data, size);
      LoadFieldsFrom(store);
    } else {
      QVTMemFile file;
      void* copy = std::malloc(size == 0 ? 1 : size);
      if (size != 0) std::memcpy(copy, data, size);
      file.Attach(copy, static_cast<std::uint32_t>(size));
      persistent_QVTMemFile store(file);
      LoadFieldsFrom(store);
    }
  } catch (const QVTError&) {
    // A refused image: the expected outcome for most inputs.
  }
  return 0;
}
