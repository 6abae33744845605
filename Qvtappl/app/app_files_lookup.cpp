// Finding masks and fields of the set by name and symbol, previous-generation
// reference indexes, and the global field numbers over all masks of the set.
#include <string>

#include "Qvtappl/app/app_files.h"
#include "Qvtappl/app/app_text.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

// True when both texts have at least two characters and the first two are equal.
bool SamePrefix(const std::string& a, const std::string& b) {
  // The length test keeps an empty alias or a one-character name from matching.
  return a.size() >= 2 && b.size() >= 2 && a.compare(0, 2, b, 0, 2) == 0;
}

}  // namespace

using baseapp::Lower;

// Only the first two characters decide, so "KD" and "kdname" find the same mask. The name is put
// in lower case before comparing, and the places of the set come before the parameter and system
// masks.
QVTMask* AppFiles::FindFile(const char* name) {
  const std::string key = Lower(name != nullptr ? name : "");
  auto matches = [&](std::int32_t place) {
    QVTMask* mask = MaskAt(place);
    return mask != nullptr &&
           (SamePrefix(mask->GetTableName(), key) || (place >= 1 && SamePrefix(Alias(place), key)));
  };
  for (std::int32_t place = 1; place <= placeCount_; ++place)
    if (matches(place)) return MaskAt(place);
  for (std::int32_t place = kPlaceFileParameters; place <= 0; ++place)
    if (matches(place)) return MaskAt(place);
  return nullptr;
}

// The name is compared as given, without the lower-casing FindFile does. place is written as soon
// as a table matches, even when that mask then has no such field, so callers must go by the
// returned pointer.
DField* AppFiles::FindAppSymbol(const char* name, std::int32_t recordType, std::int32_t* place,
                                std::int32_t* fieldIndex) {
  const std::string original = name != nullptr ? name : "";
  // Each pass ends at the first place whose table the symbol names, found or not; the
  // parameter and system masks are searched only when the set had nothing.
  auto pass = [&](std::int32_t first, std::int32_t last) -> DField* {
    for (std::int32_t at = first; at <= last; ++at) {
      QVTMask* mask = MaskAt(at);
      if (mask == nullptr) continue;
      // Starts again from the original name at each place, so that an alias replaced at one place
      // does not carry over to the next.
      std::string key = original;
      const CString& table = mask->GetTableName();
      // An alias stands for the place's table: "k2name" is "kdname" at the alias's place.
      if (at >= 1 && SamePrefix(Alias(at), key)) key = table + key.substr(2);
      if (!SamePrefix(table, key)) continue;
      if (place != nullptr) *place = at;
      return mask->FindSymbol(key.c_str(), recordType, fieldIndex);
    }
    return nullptr;
  };
  if (DField* found = pass(1, placeCount_); found != nullptr) return found;
  return pass(kPlaceFileParameters, 0);
}

// A field of the set hides a program field of the same symbol. When a program field is returned,
// place and fieldIndex do not describe it.
DBFieldBase* AppFiles::FindSymbol(const char* name, std::int32_t recordType, std::int32_t* place,
                                  std::int32_t* fieldIndex) {
  if (DField* field = FindAppSymbol(name, recordType, place, fieldIndex); field != nullptr) return field;
  return ProgramGlobals::FindDBField(name);
}

const char* AppFiles::FindVarType(const char* name) {
  if (FindAppSymbol(name, 0, nullptr, nullptr) != nullptr) return "DBFIELD";
  return ProgramGlobals::FindGlobalType(name);
}

// The whole table name must equal the first two characters of the name, and aliases are not
// considered. The search ends at the first such table, whether or not it has the field.
DField* AppFiles::FieldLink(const char* name, std::int32_t* place, std::int32_t* fieldIndex) {
  const std::string prefix = Lower(name != nullptr ? name : "").substr(0, 2);
  QVTMask* main = MaskAt(1);
  const std::int32_t count = main != nullptr ? main->Setup().GetFileCount() : 0;
  for (std::int32_t at = 1; at <= count && at <= kMaxPlaces; ++at) {
    QVTMask* mask = MaskAt(at);
    if (mask == nullptr || mask->GetTableName() != prefix) continue;
    if (place != nullptr) *place = at;
    DField* field = mask->FieldLink(name);
    // Counted from Field(1), so the first field gives 0.
    if (field != nullptr && fieldIndex != nullptr) *fieldIndex = static_cast<std::int32_t>(field - &mask->Field(1));
    return field;
  }
  return nullptr;
}

// For a null mask, or one with a table number below 3, index is the place itself. From 3 on, index
// selects a place name, and the first mask whose table has that name is the answer.
QVTMask* AppFiles::ParseVerweis(std::int32_t index, const QVTMask* mask) {
  if (index == 0) return nullptr;
  const std::int32_t at = mask != nullptr ? mask->TableNumber() : 0;
  if (at < 3) return index >= 1 && index <= kMaxPlaces ? MaskAt(index) : nullptr;
  if (index < 1 || index > kMaxPlaces) return nullptr;
  const std::string wanted = Lower(PlaceName(index));
  for (std::int32_t place = 1; place <= kMaxPlaces; ++place) {
    QVTMask* candidate = MaskAt(place);
    // Without the test for an empty name, a place without a name would match a mask whose table
    // name is empty.
    if (candidate != nullptr && !wanted.empty() && candidate->GetTableName() == wanted) return candidate;
  }
  return nullptr;
}

// Takes the first open mask whose last global number reaches n. With 40 fields at place 1 and 25
// at place 2, number 41 is past 40 but within 65, so place 2 is found. There is no lower bound: a
// number in the range of a closed mask falls to the next open one, and GetKp rejects it by its
// index test.
QVTMask* AppFiles::GetFieldsFile(std::int32_t n) {
  for (std::int32_t place = 1; place <= placeCount_; ++place) {
    QVTMask* mask = MaskAt(place);
    if (mask != nullptr && mask->IsOpenFile() && GlobalOffset(place) + mask->FieldCount() >= n) return mask;
  }
  return nullptr;
}

// Finds the field by its address, which makes it the way back from GetKp for fields of open masks.
std::int32_t AppFiles::GetFieldsNumber(const DField* field) {
  for (std::int32_t place = 1; place <= placeCount_; ++place) {
    QVTMask* mask = MaskAt(place);
    if (mask == nullptr || !mask->IsOpenFile()) continue;
    for (std::int32_t i = 1; i <= mask->FieldCount(); ++i)
      if (&mask->Field(i) == field) return GlobalOffset(place) + i;
  }
  return placeCount_ + 1;
}

// The sign is dropped, so -43 and 43 mean the same field.
DField* AppFiles::GetKp(std::int32_t n) {
  if (n == 0) return nullptr;
  if (n < 0) n = -n;
  QVTMask* mask = GetFieldsFile(n);
  if (mask == nullptr) return nullptr;
  // With offset 40, number 43 gives field 3.
  const std::int32_t index = n - GlobalOffset(PlaceOf(mask));
  return index >= 1 && index <= mask->FieldCount() ? &mask->Field(index) : nullptr;
}

DField* AppFiles::Allowed(std::int32_t n) { return n != 0 ? GetKp(n) : nullptr; }

// Marks the mask that holds field n as changed, and the mask it is linked to as well, but no
// further along the chain. A number beyond the set leads to a null mask, for which Chain answers
// null and the result is 0. The main mask is marked too, yet also answers 0.
int AppFiles::CheckExtField(std::int32_t n, int flag) {
  QVTMask* mask = GetFieldsFile(n < 0 ? -n : n);
  ChainInfo* chain = Chain(mask);
  if (chain == nullptr || chain->kind == kUnchained) return 0;
  chain->changed = 1;
  if (flag != 0) chain->inUse = 1;
  if (mask == MaskAt(1)) return 0;
  if (ChainInfo* linked = Chain(chain->linkedMask); linked != nullptr && linked->kind != kUnchained) linked->changed = 1;
  return 1;
}

// Collects the open, chained masks in place order, leaving out place 3. The main mask is among
// them once AnalyseChaines has given it a kind.
int AppFiles::GetExFileList(std::vector<QVTMask*>& out) {
  out.clear();
  for (std::int32_t place = 1; place <= placeCount_; ++place) {
    if (place == 3) continue;
    QVTMask* mask = MaskAt(place);
    ChainInfo* chain = Chain(mask);
    if (mask != nullptr && mask->IsOpenFile() && chain != nullptr && chain->kind != kUnchained) out.push_back(mask);
  }
  return static_cast<int>(out.size());
}

// The pointer goes into chains_, so it stays usable as long as this object, but Close and
// AnalyseChaines reset what it points to.
AppFiles::ChainInfo* AppFiles::Chain(const QVTMask* mask) {
  const std::int32_t place = PlaceOf(mask);
  return place > 0 ? &chains_[static_cast<std::size_t>(place)] : nullptr;
}
