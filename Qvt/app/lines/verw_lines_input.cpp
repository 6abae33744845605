// What is typed into a line's fields goes through the checks of the mask's fields: a
// number is read in the separators its item shows ("1.234,50", "0,15") and refused with
// the mask's reason when the field cannot hold it; the window shows numbers the same way.
#include <algorithm>

#include "Qvt/app/lines/verw_lines.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/typed_number.h"
#include "Qvtcom/base/c_numbers.h"

namespace {

// The line group's first data item that shows field; null without one.
CPrintData* ItemShowing(const QVTPrintDoc* mask, const DField* field) {
  if (mask == nullptr || field == nullptr) return nullptr;
  for (const auto& group : mask->GetGroups()) {
    if (group->ID() != kGroupPositions) continue;
    for (const auto& item : group->GetItemList()) {
      CPrintData* data = item->IsCPrintData();
      if (data != nullptr && data->Binding().GetLinkedField() == field) return data;
    }
    return nullptr;
  }
  return nullptr;
}

// The number a field's own text holds ("   12.50"); none for a text that is not one.
std::optional<double> StoredNumber(const std::string& text) {
  const char* begin = text.c_str();
  const char* end = begin;
  const double value = qvtcom::ParseCDouble(begin, &end);
  if (end == begin) return std::nullopt;
  for (const char* rest = end; *rest != '\0'; ++rest)
    if (*rest != ' ') return std::nullopt;
  return value;
}

}  // namespace

bool VerwLines::TakeTyped(std::size_t index, PosLine& line) {
  if (line.IsText() || buffer == nullptr || index >= line.fields.size()) return true;
  DField* field = buffer->FieldAt(index);
  if (field == nullptr) return true;
  if (field->GetType() == kFieldDate) {
    std::replace(line.fields[index].begin(), line.fields[index].end(), ',', '.');
    return true;
  }
  if (field->GetType() != kFieldNumeric) return true;
  CPrintData* item = ItemShowing(context.GetMask(), field);
  const std::int32_t flags = item != nullptr ? item->Settings().GetFormatFlags() : 0;
  const CString refusal = typednumber::TypedNumberRefusal(line.fields[index], flags, field->GetTy(), field->GetLa(),
                                                          item != nullptr && typednumber::Signless(*item));
  if (!refusal.empty()) {
    context.ShowError(refusal);
    return false;
  }
  // The field's own form of the number, as the line is written into the buffer.
  field->Copy(*typednumber::ReadNumber(line.fields[index], flags));
  line.fields[index] = field->GetData() != nullptr ? field->GetData() : "";
  return true;
}

PosLine VerwLines::Shown(const PosLine& line) {
  if (line.IsText() || buffer == nullptr) return line;
  PosLine shown = line;
  for (std::size_t i = 0; i < shown.fields.size(); ++i) {
    const DField* field = buffer->FieldAt(i);
    if (field == nullptr || field->GetType() != kFieldNumeric) continue;
    const std::optional<double> value = StoredNumber(shown.fields[i]);
    if (!value) continue;
    CPrintData* item = ItemShowing(context.GetMask(), field);
    shown.fields[i] = typednumber::TypedText(*value, field->GetTy(), item != nullptr ? item->Settings().GetFormatFlags() : 0);
  }
  return shown;
}

bool VerwLines::Plausible(std::size_t index, const PosLine& line) {
  if (line.IsText() || buffer == nullptr || editor == nullptr) return true;
  auto* item = dynamic_cast<CPrintControl*>(ItemShowing(context.GetMask(), buffer->FieldAt(index)));
  if (item == nullptr) return true;
  // The item checks its field: the field holds the line as typed.
  buffer->Hold(editor->CurrentLine(), line);
  return item->PlCheck() == 0;
}

std::string VerwLines::PlausibilityText(std::size_t index) {
  auto* item = buffer != nullptr ? dynamic_cast<CPrintControl*>(ItemShowing(context.GetMask(), buffer->FieldAt(index))) : nullptr;
  return item != nullptr ? std::string(item->GetPlText()) : std::string();
}
