// Fuzz target for loading booking, output and update rules (".bu", ".ps", ".up"): the
// input's first byte picks the mode (bit 0: text mode, else binary over a memory file),
// a designer or run-time document (bit 1) and the kind (bit 2: update rule, else booking
// or output rule); the rest is read as one document. Loading must end in a document or a
// QVTError; a loaded document is searched and stored again.
#include <cstdint>

#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtappl/rules/up_doc.h"
#include "Qvtcom/fuzz/fuzz_store.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"

namespace {

template <typename Doc>
void LoadRuleFrom(persistent_store& store, bool designer) {
  Doc doc;
  doc.SetDesignerDocument(designer);
  doc.serialize(store, persistent::loading);
  const CSearchDoc search(0xFFF & ~kSearchCaseSensitive, "x");
  for (std::int32_t i = 0; i < doc.ItemCount(); ++i) (void)doc.Item(i)->SearchData(search);
  QVTMemFile out;
  persistent_QVTMemFile again(out);
  doc.serialize(again, persistent::storing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool designer = (data[0] & 2) != 0;
  const bool update = (data[0] & 4) != 0;
  try {
    qvtcom::fuzz::LoadFromFuzzInput(data, size, [&](persistent_store& store) {
      if (update) {
        LoadRuleFrom<QVTUPDoc>(store, designer);
      } else {
        LoadRuleFrom<QVTBUDoc>(store, designer);
      }
    });
  } catch (const QVTError&) {
    // A refused document: the expected outcome for most inputs.
  }
  return 0;
}
