// MaskFieldFace: the mask's fields, key text and table as its fields and key helpers ask
// for them.
#include "Qvtappl/mask/mask_field_face.h"

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/base/script_arena.h"

bool MaskFieldFace::IsTableOpen() const { return mask_.IsOpenFile(); }

std::int32_t MaskFieldFace::FieldCount() const { return mask_.FieldCount(); }

DField* MaskFieldFace::FieldAt(std::int32_t index) const { return &mask_.Field(index); }

// True means only that the entry was started. A mask without a script program, or a null entry,
// runs nothing and answers false. ExecAt takes an arena address, so the entry pointer is converted
// first.
bool MaskFieldFace::RunCalculation(CalcEntry entry) {
  if (mask_.GetMac() == nullptr || entry == nullptr) return false;
  mask_.GetMac()->ExecAt(ArenaAddr(entry));
  return true;
}

const CString& MaskFieldFace::KeyText() const { return mask_.Setup().GetKeyText(); }

std::int32_t MaskFieldFace::DefinitionKeyCount() const { return mask_.Setup().GetKeyCount(); }

void MaskFieldFace::SelectRecordType(std::int32_t type) { mask_.SetRecType(type); }

DField* MaskFieldFace::FieldLink(const char* symbol) const { return mask_.FieldLink(symbol); }

CString MaskFieldFace::TableName() const { return mask_.GetTableName(); }

// A mask without a table object counts as not previous-generation. QVTMaskKey reads this answer
// when it is built over a mask, before it lays out its key part.
bool MaskFieldFace::IsPreviousGeneration() const {
  const QVTFile* table = mask_.File();
  return table != nullptr && table->Definition().Is(QVTFile::kFlagPreviousGeneration);
}

// dynamic_cast of a null pointer gives null, so no binding needs no test of its own.
QVTMask* MaskOfFace(FieldMask* face) {
  auto* maskFace = dynamic_cast<MaskFieldFace*>(face);
  return maskFace != nullptr ? &maskFace->Mask() : nullptr;
}
