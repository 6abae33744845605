// Fuzz target for loading application definitions (".db"): the input's first byte picks
// the mode (bit 0: text mode, else binary over a memory file) and the designer flag
// (bit 1); the rest is read as one definition. Loading must end in a definition or a
// QVTError; a loaded definition is stored again and its record types walked.
#include <cstdint>

#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtcom/fuzz/fuzz_store.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"

namespace {

void LoadDefinitionFrom(persistent_store& store) {
  QVTDBDoc doc;
  doc.serialize(store, persistent::loading);
  for (std::int32_t t = 0; t < QVTDBDoc::kRecordTypes; ++t) {
    doc.SetRecType(t);
    if (doc.FieldCount() == 0) continue;
    for (std::int32_t i = 0; i <= doc.FieldCount(); ++i) (void)doc.Field(i).GetLa();
  }
  QVTMemFile out;
  persistent_QVTMemFile again(out);
  doc.serialize(again, persistent::storing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SetMorv((data[0] & 2) != 0);
  try {
    qvtcom::fuzz::LoadFromFuzzInput(data, size, LoadDefinitionFrom);
  } catch (const QVTError&) {
    // A refused definition: the expected outcome for most inputs.
  }
  SetMorv(false);
  return 0;
}
