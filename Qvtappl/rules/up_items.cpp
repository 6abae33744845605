// The update rule items: names, stored layouts, searches and the data item's run.
#include "Qvtappl/rules/up_items.h"

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_stream.h"

// ---- CUPItem ----

CUPItem::~CUPItem() = default;

std::int16_t CUPItem::version() const { return 1; }
const char* CUPItem::StandardSymbol() const { return "upitem"; }
const char* CUPItem::ItemName() const { return "UPItem"; }

// Writing and reading name the same fields in the same order and have to change together: a field
// moved on one side alone would be read into another member.
void CUPItem::serialize(persistent_store& store, direction dir) {
  if (dir == storing) {
    // The reserved zero is typed, so that its stored width matches the std::int32_t read back.
    store << persistent_label{"CUPItem"} << objId_ << symbol_ << name_ << furtherNumber_ << accessLevel_
          << programGroup_ << condition_ << flags_ << furtherText_ << std::int32_t{0}
          << persistent_label{"End CUPItem"};
    return;
  }
  std::int32_t reserved = 0;
  store >> persistent_label{"CUPItem"} >> objId_ >> symbol_ >> name_ >> furtherNumber_ >> accessLevel_ >>
      programGroup_ >> condition_ >> flags_ >> furtherText_ >> reserved >> persistent_label{"End CUPItem"};
}

// The name is looked at only when neither symbol nor condition matched.
bool CUPItem::SearchData(const CSearchDoc& search) const {
  return CRuleItem::SearchData(search) || SearchIn(search, kSearchTexts, name_);
}

// ---- CUPGroup ----

CUPGroup::CUPGroup() : CUPItem(kGroup) {}

const char* CUPGroup::StandardSymbol() const { return "bugroup"; }
const char* CUPGroup::ItemName() const { return "Gruppe"; }
const CString& CUPGroup::GetVerweis() const { return EmptyText(); }

// The base block comes first in both directions and is closed before this one opens, so the blocks
// follow each other instead of nesting.
void CUPGroup::serialize(persistent_store& store, direction dir) {
  CUPItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CUPGroup"} << firstText_ << groupCode_;
    // Four zeros, one for each of the four reads into reserved below.
    for (int i = 0; i < 4; ++i) store << std::int32_t{0};
    store << persistent_label{"End CUPGroup"};
    return;
  }
  std::int32_t reserved = 0;
  store >> persistent_label{"CUPGroup"} >> firstText_ >> groupCode_ >> reserved >> reserved >> reserved >> reserved >>
      persistent_label{"End CUPGroup"};
}

// The group code counts as a formula, so a search for texts alone passes over it.
bool CUPGroup::SearchData(const CSearchDoc& search) const {
  return CUPItem::SearchData(search) || SearchIn(search, kSearchFormulas, groupCode_);
}

// ---- CUPData ----

CUPData::CUPData() : CUPItem(kData) {}

const char* CUPData::StandardSymbol() const { return "updata"; }
const char* CUPData::ItemName() const { return "Update"; }

// Of the item's own fields only the code text is stored. The entry number belongs to a loaded
// program, so a newly loaded item has entry 0 until QVTUPDoc::Initialize looks it up.
void CUPData::serialize(persistent_store& store, direction dir) {
  CUPItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CUPData"} << code_;
    for (int i = 0; i < 4; ++i) store << std::int32_t{0};
    store << persistent_label{"End CUPData"};
    return;
  }
  std::int32_t reserved = 0;
  store >> persistent_label{"CUPData"} >> code_ >> reserved >> reserved >> reserved >> reserved >>
      persistent_label{"End CUPData"};
}

bool CUPData::SearchData(const CSearchDoc& search) const {
  return CUPItem::SearchData(search) || SearchIn(search, kSearchFormulas, code_);
}

// An unbound item has entry 0 and is skipped quietly. A nonzero entry is valid just for the
// program it was looked up in, so the caller has to pass that same program.
void CUPData::Calculate(dvrun::MacMacro* program, int) {
  if (program != nullptr && dataEntry_ != 0) program->ExecAt(dataEntry_);
}

// ---- CUPLabel ----

CUPLabel::CUPLabel() : CUPItem(kLabel) {}

const char* CUPLabel::StandardSymbol() const { return "uplabel"; }
const char* CUPLabel::ItemName() const { return "Label"; }

void CUPLabel::serialize(persistent_store& store, direction dir) {
  CUPItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CUPLabel"} << label_ << std::int32_t{0} << persistent_label{"End CUPLabel"};
    return;
  }
  std::int32_t reserved = 0;
  store >> persistent_label{"CUPLabel"} >> label_ >> reserved >> persistent_label{"End CUPLabel"};
}

// The label shares the text flag with the name, so one search for texts covers both.
bool CUPLabel::SearchData(const CSearchDoc& search) const {
  return CUPItem::SearchData(search) || SearchIn(search, kSearchTexts, label_);
}
