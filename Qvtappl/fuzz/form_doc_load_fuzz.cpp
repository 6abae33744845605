// Fuzz target for loading form documents (forms ".fr", screen masks ".ms", info lists
// ".br"): the input's first byte picks binary (bit 0 clear) or text mode (bit 0 set) and
// the designer's document (bit 1 set) or the run time's; the rest is read as one
// document. Loading must end in a document or a QVTError. A loaded document is bound
// without application (its references fall back to the items' own values), its groups
// are measured and searched, its fields looked up by every symbol, and it is stored again.
#include <cstdint>

#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtcom/fuzz/fuzz_store.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"

namespace {

bool fuzzDesigner = false;

void UseFormDoc(QVTPrintDoc& doc) {
  for (const auto& group : doc.GetGroups()) {
    (void)group->GetBounds();
    (void)group->GetRealBounds();
    (void)group->GroupHit({0, 0});
    (void)group->SearchData(CSearchDoc(0xFFFF, "zz"));
    (void)doc.FindGroup(group->ID());
    for (const auto& item : group->GetItemList()) {
      (void)doc.FindDBField(item->GetSymbol().c_str(), 0);
      (void)doc.FindGroup(item.get());
    }
  }
  for (const auto& field : doc.GetGlobalFields()) (void)doc.FindDBField(field->Symbol().GetData(), 0);
  // Binding a document with a program image would run the input's code; the loader of
  // images has its own target.
  if (doc.Compilation().GetImage().empty()) {
    doc.Compilation().SetCompiled(true);
    try {
      doc.Initialize(nullptr, "fz");
    } catch (const QVTError&) {
      // A function field naming nothing: the document stays partly bound.
    }
  }
  QVTMemFile out;
  persistent_QVTMemFile again(out);
  doc.serialize(again, persistent::storing);
}

void LoadFormDocFrom(persistent_store& store) {
  QVTPrintDoc doc;
  doc.SetDesignerDocument(fuzzDesigner);
  doc.serialize(store, persistent::loading);
  UseFormDoc(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzzDesigner = (data[0] & 2) != 0;
  try {
    qvtcom::fuzz::LoadFromFuzzInput(data, size, LoadFormDocFrom);
  } catch (const QVTError&) {
    // A refused document: the expected outcome for most inputs.
  }
  return 0;
}
