// The position mask's line buffer behind the line editing. The buffer raises a fatal
// error for a line outside it, so every number is checked here first.
#include "Qvt/app/qvt_verw_lines_mask.h"

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"


// Gives the line editing numbered access to the position mask's buffer, with lines running from 1
// to Count(). The mask's record and fields are the shared workplace: Read brings a line into them
// and copies it out, while Write and Insert fill them through Load before storing, so each leaves
// the mask on the line it last handled. The key, text and quantity fields keep that order in
// PosLine, and a null one reads as empty and is skipped on loading.
MaskLineBuffer::MaskLineBuffer(QVTMask& positions, DField* key, DField* text, DField* quantity)
    : positions_(positions), fields_{key, text, quantity} {}

std::unique_ptr<MaskLineBuffer> MaskLineBuffer::Of(QVTBaseApp& app) {
  QVTMask* positions = app.RoleMask(kRolePositions);
  if (positions == nullptr || !positions->BBHIsValid()) return nullptr;
  return std::make_unique<MaskLineBuffer>(*positions, app.JobField(poslines::kLineKeyField), app.JobField(poslines::kPositionTextField),
                                          app.JobField(poslines::kQuantityField));
}

std::int32_t MaskLineBuffer::Count() const { return positions_.BBHGetCount(); }
std::int32_t MaskLineBuffer::MaxLines() const { return positions_.BBHGetMaxLine(); }

PosLine MaskLineBuffer::Read(std::int32_t n) const {
  PosLine line;
  if (n < 1 || n > Count()) return line;
  positions_.BBHRead(n);
  // Every type other than a text line is reported as an article line, so writing the result back
  // stores the article type.
  line.recordType = positions_.RecType() == poslines::kTextLine ? poslines::kTextLine : poslines::kArticleLine;
  for (std::size_t i = 0; i < std::size(fields_); ++i)
    line.SetField(i, fields_[i] != nullptr ? std::string(fields_[i]->GetData()) : std::string());
  return line;
}

void MaskLineBuffer::Load(std::int32_t n, const PosLine& line) {
  // An existing line is read first so that the mask fields PosLine doesn't carry keep their
  // contents when the line is written again. Any other number starts from a cleared record.
  if (n >= 1 && n <= Count()) {
    positions_.BBHRead(n);
  } else {
    positions_.clearbuf();
  }
  positions_.SetRecType(line.recordType);
  for (std::size_t i = 0; i < std::size(fields_); ++i)
    if (fields_[i] != nullptr) fields_[i]->Copy(i < line.fields.size() ? line.fields[i].c_str() : "");
}

bool MaskLineBuffer::Write(std::int32_t n, const PosLine& line) {
  const std::int32_t count = Count();
  if (n < 1 || n > count + 1 || (n == count + 1 && count >= MaxLines())) return false;
  Load(n, line);
  positions_.BBHWrite(n);
  if (n == count + 1) positions_.BBHSetCount(n);
  return true;
}

bool MaskLineBuffer::Insert(std::int32_t n, const PosLine& line) {
  if (n < 1 || n > Count() + 1 || Count() >= MaxLines()) return false;
  positions_.BBHInsert(n);
  // The 0 lies outside the valid lines and makes Load clear the record; with n it would start from
  // what the buffer holds at that place and carry its other fields into the new line.
  Load(0, line);
  positions_.BBHWrite(n);
  return true;
}

bool MaskLineBuffer::Delete(std::int32_t n) {
  if (n < 1 || n > Count()) return false;
  positions_.BBHDelete(n);
  return true;
}
