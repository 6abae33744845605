// The key-field table of a mask. The table grows with the keys entered instead of being
// sized from the definition's key count first, so a count that the key text does not
// back allocates nothing.
#include "Qvtappl/mask/mask_key_table.h"

#include <algorithm>
#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/key_mask.h"
#include "Qvtappl/mask/mask_key_text.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/text/codepage.h"

namespace {

constexpr std::size_t kKeyTableMinEntries = 3;  // max(key count, 2) + 1

}  // namespace

void MaskKeyTable::InitKeyfields(KeyMask& mask) {
  fields_.assign(kKeyTableMinEntries, nullptr);
  count_ = 0;
  mask.SelectRecordType(0);
  for (const KeyTextLine& line : KeyTextLines(mask.KeyText(), mask.DefinitionKeyCount())) {
    if (line.IsExcluded()) continue;
    ++count_;
    fields_.resize(std::max(fields_.size(), static_cast<std::size_t>(count_) + 1), nullptr);
    fields_[static_cast<std::size_t>(count_)] = mask.FieldLink(line.FirstSymbol().c_str());
  }
}

void MaskKeyTable::Reset(std::int32_t count) {
  count_ = std::max(count, 0);
  fields_.assign(std::max(static_cast<std::size_t>(count_) + 1, kKeyTableMinEntries), nullptr);
}

void MaskKeyTable::SetKeyField(std::int32_t n, DField* field) {
  fields_.at(static_cast<std::size_t>(n)) = field;
}

DField* MaskKeyTable::GetKeyField(const KeyMask& mask, std::int32_t n) const {
  if (!mask.IsTableOpen()) FatalError("GETKEYFIELD: keine Datei");
  if (n < 1 || n > count_) {
    const std::string text = platform::FromUtf8(platform::CodePage::k1252, "GETKEYFIELD: Datei ") +
                             mask.TableName() +
                             platform::FromUtf8(platform::CodePage::k1252, " falscher Schlüssel ") +
                             std::to_string(n);
    FatalError(text.c_str());
  }
  return fields_[static_cast<std::size_t>(n)];
}

std::int32_t MaskKeyTable::IsKeyField(const DField* field) const {
  if (field == nullptr) return 0;
  for (std::int32_t n = 1; n <= count_; ++n)
    if (fields_[static_cast<std::size_t>(n)] == field) return n;
  return 0;
}
