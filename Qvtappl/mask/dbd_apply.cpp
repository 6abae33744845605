// A descriptor's fields and keys in the run-time form of a definition. The key indexes
// were checked against the record type's field count when the descriptor was decoded.
#include "Qvtappl/mask/dbd_apply.h"

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key_table.h"

void ApplyDbdField(const DbdField& source, DField& field) {
  field.SetAll(field.GetData(), source.label.c_str(), source.formula.c_str(), nullptr,
               source.plausibility.c_str(), source.length, source.type, source.flags,
               source.column, source.row, nullptr, 0, source.symbol.c_str());
  field.SetDefaultType(SString(source.definitionType.c_str()));
}

std::unique_ptr<DField[]> NewDbdFieldArray(const std::vector<DbdField>& fields) {
  auto array = std::make_unique<DField[]>(fields.size() + 1);
  for (std::size_t i = 0; i < fields.size(); ++i) ApplyDbdField(fields[i], array[i + 1]);
  return array;
}

void ApplyDbdKeys(const DbdDescriptor& descriptor, const std::function<DField*(std::int32_t)>& field,
                  MaskKeyTable& table) {
  if (!descriptor.keysRead) {
    table.Reset(0);
    return;
  }
  const auto count = static_cast<std::int32_t>(descriptor.keyFields.size());
  table.Reset(count);
  for (std::int32_t n = 1; n <= count; ++n) {
    const std::int32_t index = descriptor.keyFields[static_cast<std::size_t>(n - 1)];
    table.SetKeyField(n, index == 0 ? nullptr : field(index));
  }
}
