// Stored forms of the field extensions and the class factories of the stored kinds.
// The follow flag is worked out from the list when storing (only stored kinds count, so
// the last written extension says 0) and kept in the node when loading, for the field's
// loading loop to read.
#include "Qvtappl/fields/field_extension.h"

#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace {

bool StoredExtensionFollows(const FieldExtension& extension) {
  for (const FieldExtension* e = extension.Next(); e != nullptr; e = e->Next()) {
    if (IsStoredExtensionKind(e->Kind())) return true;
  }
  return false;
}

}  // namespace

FieldExtension::~FieldExtension() = default;

std::int16_t FieldExtension::version() const { return 1; }

bool FieldExtension::HoldsKind(std::int32_t /*kind*/) const { return false; }

void FieldExtension::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  if (dir == storing) {
    const std::int32_t follows = StoredExtensionFollows(*this) ? 1 : 0;
    store << persistent_label{"FieldExtension"} << kind_ << follows
          << persistent_label{"End FieldExtension"};
    return;
  }
  std::int32_t kind = 0;
  std::int32_t follows = 0;
  store >> persistent_label{"FieldExtension"} >> kind >> follows >>
      persistent_label{"End FieldExtension"};
  if (!HoldsKind(kind)) {
    throw QVTError(sformat("Invalid Extension Kind %d in %s", kind, StoredName()));
  }
  kind_ = kind;
  followsOnLoad_ = follows != 0;
}

bool StringExtension::HoldsKind(std::int32_t kind) const { return IsStringExtensionKind(kind); }

std::int16_t StringExtension::version() const { return 1; }

void StringExtension::serialize(persistent_store& store, direction dir) {
  FieldExtension::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"StringExtension"} << text << persistent_label{"End StringExtension"};
  } else {
    store >> persistent_label{"StringExtension"} >> text >> persistent_label{"End StringExtension"};
  }
}

bool VerweisExtension::HoldsKind(std::int32_t kind) const { return kind == kExVerweis; }

std::int16_t VerweisExtension::version() const { return 1; }

void VerweisExtension::serialize(persistent_store& store, direction dir) {
  FieldExtension::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"VerweisExtension"} << maskIndex << fieldIndex
          << persistent_label{"End VerweisExtension"};
  } else {
    store >> persistent_label{"VerweisExtension"} >> maskIndex >> fieldIndex >>
        persistent_label{"End VerweisExtension"};
  }
}

bool JobExtension::HoldsKind(std::int32_t kind) const { return kind == kExJob; }

std::int16_t JobExtension::version() const { return 1; }

void JobExtension::serialize(persistent_store& store, direction dir) {
  FieldExtension::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"JobExtension"} << job << persistent_label{"End JobExtension"};
  } else {
    store >> persistent_label{"JobExtension"} >> job >> persistent_label{"End JobExtension"};
  }
}

// Bindings of a running program are not stored: a field never writes them (they do not
// count as stored kinds) and no factory creates them.
void CalcFXExtension::serialize(persistent_store& /*store*/, direction /*dir*/) {}

void PrintDataExtension::serialize(persistent_store& /*store*/, direction /*dir*/) {}
