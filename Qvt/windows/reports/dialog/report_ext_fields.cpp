/*
 * Goes through the field numbers of a parameter block and asks the application whether each lies
 * outside its main mask. A field that is read raises readMode, a field that is written raises both
 * modes. The modes are only raised here, so a block without such fields keeps the values it came
 * with.
 */
#include "Qvt/windows/reports/dialog/report_ext_fields.h"

#include "Qvt/reports/report_params.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"

namespace {

constexpr int kLinkedTakePart = 2;
constexpr int kForReading = 0;
constexpr int kForWriting = 1;

bool IsExternal(QVTBaseApp& app, std::int32_t field, int flag) {
  return field != 0 && app.Files().CheckExtField(field, flag) != 0;
}

// 0 for an empty or unknown symbol, which IsExternal takes as no field.
std::int32_t NumberOf(QVTBaseApp& app, const SString& symbol) {
  if (symbol.GetData() == nullptr || symbol.Len() == 0) return 0;
  std::int32_t place = 0, index = 0;
  DField* field = app.Files().FindAppSymbol(symbol.GetData(), 0, &place, &index);
  return field != nullptr ? app.GetFieldsNumber(*field) : 0;
}

}  // namespace

int CheckExtFields(ReportParams& params, QVTBaseApp& app) {
  auto reads = [&] { params.readMode = kLinkedTakePart; };
  auto writes = [&] {
    params.readMode = kLinkedTakePart;
    params.writeMode = kLinkedTakePart;
  };
  if (IsExternal(app, params.sortField, kForReading)) reads();
  for (const ReportParams::Condition& condition : params.selections)
    if (IsExternal(app, NumberOf(app, condition.selection.field_name), kForReading)) reads();
  // With outputFieldCount 3 and five entries, indexes 0 to 3 are checked; the size bound holds
  // when the count exceeds the list.
  if (!params.outputFields.empty()) {
    // The header entry counts as well: its number is the list's leading number.
    for (std::int32_t i = 0; i <= params.outputFieldCount && i < static_cast<std::int32_t>(params.outputFields.size());
         ++i)
      if (IsExternal(app, params.outputFields[static_cast<std::size_t>(i)].fieldNumber, kForWriting)) writes();
  }
  // A change reads its value field and writes its target, so the two are checked with different
  // flags.
  for (const ReportParams::Change& change : params.changes) {
    if (IsExternal(app, change.valueField, kForReading)) reads();
    if (IsExternal(app, change.field, kForWriting)) writes();
  }
  return 1;
}
