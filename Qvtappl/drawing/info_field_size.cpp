// Info-list columns: their width as the list's grid measures the texts.
#include <algorithm>

#include "Qvtappl/print/info_field.h"
#include "Qvtdb/fields/field_type.h"

ItemTextWidth::~ItemTextWidth() = default;

void CInfoField::CalcSize(const ItemTextWidth& grid) {
  align_ = EnumType(value_.GetTy()) == kFieldNumeric ? 1 : 0;
  const int valueWidth =
      grid.GetStringWidth(std::string(static_cast<std::size_t>(std::max(0, value_.GetLa())), 'M'));
  width_ = std::max(grid.GetStringWidth(header_), valueWidth) + grid.GetStringWidth("MM");
}
