// The position mask's line buffer behind the line editing. The buffer raises a fatal
// error for a line outside it, so every number is checked here first.
#include "Qvt/app/lines/mask_line_buffer.h"

#include <algorithm>

#include "Qvt/app/qvt_app.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"

// The order of fields is the index order of a PosLine's values, with the line key first; carried
// and moreTexts follow behind the columns and behind the text. The field pointers are only kept
// here, never freed.
MaskLineBuffer::MaskLineBuffer(QVTMask& positions, std::vector<DField*> fields, DField* text,
                               std::vector<DField*> carried, std::vector<DField*> moreTexts)
    : positions_(positions),
      fields_(std::move(fields)),
      text_(text),
      carried_(std::move(carried)),
      moreTexts_(std::move(moreTexts)) {
  if (fields_.empty()) fields_.push_back(nullptr);
}

namespace {

// Compares by pointer, so a field of the same name in another mask does not count.
bool OwnsField(QVTMask& mask, const DField* field) {
  for (std::int32_t n = 1; n <= mask.FieldCount(); ++n)
    if (mask.FieldFace().FieldAt(n) == field) return true;
  return false;
}

}  // namespace

std::unique_ptr<MaskLineBuffer> MaskLineBuffer::Of(QVTApp& app) {
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  if (positions == nullptr || !positions->Lines().IsValid()) return nullptr;
  PosLineFields fields;
  BuildPosLineLayout(app, &fields);
  // Without any column a line still keeps its key field.
  if (fields.fields.empty()) fields.fields.push_back(app.JobFields().JobField(poslines::kLineKeyField));
  // A line of the second line file is known by its second key: the line keeps it also
  // where no column shows it.
  std::vector<DField*> carried;
  DField* secondKey = app.JobFields().JobField(poslines::kSecondKeyField);
  // A key that is already a column must not be carried too: it would have two indexes, and Load
  // would let the later value overwrite the earlier one.
  if (secondKey != nullptr && OwnsField(*positions, secondKey) &&
      std::find(fields.fields.begin(), fields.fields.end(), secondKey) == fields.fields.end())
    carried.push_back(secondKey);
  return std::make_unique<MaskLineBuffer>(*positions, std::move(fields.fields), fields.text, std::move(carried),
                                          std::move(fields.moreTexts));
}

// The answer starts behind the key, so entry 0 describes field 1 of a text line.
std::vector<bool> MaskLineBuffer::MultiLineText() const {
  std::vector<bool> multiLine;
  const std::vector<DField*> fields = FieldsOf(poslines::kTextLine);
  // Behind the key: the position text and the further text fields.
  for (std::size_t i = 1; i < fields.size(); ++i)
    multiLine.push_back(fields[i] != nullptr && fields[i]->Is(poslines::kMultiLineTextFlag));
  return multiLine;
}

// Indexes count for article lines only. A carried field is found as well: behind three columns it
// has index 3.
std::optional<std::size_t> MaskLineBuffer::IndexOf(const DField* field) const {
  if (field == nullptr) return std::nullopt;
  const std::vector<DField*> fields = FieldsOf(poslines::kArticleLine);
  const auto at = std::find(fields.begin(), fields.end(), field);
  if (at == fields.end()) return std::nullopt;
  return static_cast<std::size_t>(at - fields.begin());
}

DField* MaskLineBuffer::FieldAt(std::size_t index) const {
  const std::vector<DField*> fields = FieldsOf(poslines::kArticleLine);
  return index < fields.size() ? fields[index] : nullptr;
}

std::int32_t MaskLineBuffer::Count() const { return positions_.Lines().Count(); }
std::int32_t MaskLineBuffer::MaxLines() const { return positions_.Lines().MaxLine(); }

// Current and Load both walk this list, which keeps their indexes in step. With columns K, A, B,
// carried S and further text T2, an article line is K, A, B, S and a text line is K, the text, T2.
std::vector<DField*> MaskLineBuffer::FieldsOf(std::int32_t recordType) const {
  if (recordType == poslines::kTextLine) {
    std::vector<DField*> fields{fields_[0], text_};
    fields.insert(fields.end(), moreTexts_.begin(), moreTexts_.end());
    return fields;
  }
  std::vector<DField*> fields = fields_;
  fields.insert(fields.end(), carried_.begin(), carried_.end());
  return fields;
}

PosLine MaskLineBuffer::Current() const {
  PosLine line;
  // Any record type other than a text line counts as an article line.
  line.recordType = positions_.RecType() == poslines::kTextLine ? poslines::kTextLine : poslines::kArticleLine;
  const std::vector<DField*> fields = FieldsOf(line.recordType);
  for (std::size_t i = 0; i < fields.size(); ++i)
    line.SetField(i, fields[i] != nullptr && fields[i]->GetData() != nullptr ? std::string(fields[i]->GetData()) : std::string());
  return line;
}

PosLine MaskLineBuffer::Read(std::int32_t n) const {
  if (n < 1 || n > Count()) return PosLine{};
  // The read goes through the mask's own fields and replaces what they held, although the method
  // is const.
  positions_.Lines().Read(n);
  return Current();
}

void MaskLineBuffer::Load(std::int32_t n, const PosLine& line) {
  if (n >= 1 && n <= Count()) {
    // A stored line is read first so that mask fields which the PosLine does not carry keep their
    // stored values; for any other number they start cleared.
    positions_.Lines().Read(n);
  } else {
    positions_.clearbuf();
  }
  positions_.SetRecType(line.recordType);
  // Hook values go in before the line's own fields, so an own field wins where both name the same
  // one.
  for (const auto& [number, value] : line.hookValues)
    if (DField* field = positions_.FieldFace().FieldAt(number); field != nullptr) field->Copy(value.c_str());
  const std::vector<DField*> fields = FieldsOf(line.recordType);
  // Values missing at the end of the line empty their fields instead of leaving old content.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] != nullptr) fields[i]->Copy(i < line.fields.size() ? line.fields[i].c_str() : "");
}

std::vector<std::pair<std::int32_t, std::string>> MaskLineBuffer::OtherValues(std::int32_t recordType) const {
  const std::vector<DField*> own = FieldsOf(recordType);
  std::vector<std::pair<std::int32_t, std::string>> values;
  for (std::int32_t n = 1; n <= positions_.FieldCount(); ++n) {
    const DField* field = positions_.FieldFace().FieldAt(n);
    if (field == nullptr || std::find(own.begin(), own.end(), field) != own.end()) continue;
    values.emplace_back(n, field->GetData() != nullptr ? field->GetData() : "");
  }
  return values;
}

void MaskLineBuffer::Hold(std::int32_t n, const PosLine& line) {
  Load(n, line);
  heldValues_ = line.hookValues;
  // Taken after Load, so the snapshot already includes the hook values and Held sees only later
  // changes.
  heldOthers_ = OtherValues(line.recordType);
}

std::optional<PosLine> MaskLineBuffer::Held() const {
  PosLine line = Current();
  line.hookValues = heldValues_;
  for (const auto& entry : OtherValues(line.recordType)) {
    // A named copy: a lambda cannot capture a structured binding on every compiler.
    const auto number = entry.first;
    const auto& value = entry.second;
    const auto before = std::find_if(heldOthers_.begin(), heldOthers_.end(),
                                     [number](const auto& other) { return other.first == number; });
    // If field 7 held "A" at Hold and holds "B" now, 7 with "B" replaces its hook value or is
    // appended; if unchanged, it is skipped. A field without a snapshot entry, as after a change
    // of record type, counts as changed.
    if (before != heldOthers_.end() && before->second == value) continue;
    const auto kept = std::find_if(line.hookValues.begin(), line.hookValues.end(),
                                   [number](const auto& other) { return other.first == number; });
    if (kept != line.hookValues.end()) {
      kept->second = value;
    } else {
      line.hookValues.emplace_back(number, value);
    }
  }
  return line;
}

bool MaskLineBuffer::Write(std::int32_t n, const PosLine& line) {
  const std::int32_t count = Count();
  // With 5 lines of at most 10, n = 6 appends and n = 7 is refused; with 10 lines, n = 11 is
  // refused but n = 10 can still be overwritten.
  if (n < 1 || n > count + 1 || (n == count + 1 && count >= MaxLines())) return false;
  Load(n, line);
  positions_.Lines().Write(n);
  if (n == count + 1) positions_.Lines().SetCount(n);
  return true;
}

bool MaskLineBuffer::Insert(std::int32_t n, const PosLine& line) {
  if (n < 1 || n > Count() + 1 || Count() >= MaxLines()) return false;
  positions_.Lines().Insert(n);
  // Number 0 is never a stored line, so Load clears the mask and the new line takes over nothing
  // from the row just opened at n.
  Load(0, line);
  positions_.Lines().Write(n);
  return true;
}

bool MaskLineBuffer::Delete(std::int32_t n) {
  if (n < 1 || n > Count()) return false;
  positions_.Lines().Delete(n);
  return true;
}
