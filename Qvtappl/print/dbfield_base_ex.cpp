// DBFieldBaseEx: every way a value comes in ends with the bound item's refresh.
#include "Qvtappl/print/dbfield_base_ex.h"

#include "Qvtappl/fields/dfield.h"

std::int32_t DBFieldBaseEx::SizeOf() const { return static_cast<std::int32_t>(sizeof(*this)); }

void DBFieldBaseEx::UpdateControl() { RefreshBoundItem(item_); }

// Only stores the pointer: a value already held is not shown until the next Copy, Assign or
// UpdateControl.
CPrintItem* DBFieldBaseEx::SetPrintDataExtension(CPrintItem* item) {
  item_ = item;
  return item_;
}

CPrintItem* DBFieldBaseEx::GetPrintDataExtension() { return item_; }

void DBFieldBaseEx::ClearPrintDataExtension() { item_ = nullptr; }

// The base stores the value first, so the refresh that follows finds the new one; refreshing
// earlier would show the old text.
char* DBFieldBaseEx::Copy(const char* text) {
  char* value = DBFieldBase::Copy(text);
  UpdateControl();
  return value;
}

void DBFieldBaseEx::Assign(const char* text) {
  DBFieldBase::Assign(text);
  UpdateControl();
}

void DBFieldBaseEx::Assign(const DBFieldBase& source) {
  DBFieldBase::Assign(source);
  UpdateControl();
}
