// DBFieldBaseEx: the value holder of a data item. A typed field value (DBFieldBase) that
// knows the item it is bound to, and has the item refresh itself whenever a new value is
// copied or assigned in (through the refresh that the print items install, dfield.h).
// The item is not owned. Used by one thread at a time, like every field value.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtdb/fields/dbfield.h"

class QVTAPPL_API DBFieldBaseEx : public DBFieldBase {
 public:
  QVT_STORED_CLASS(DBFieldBaseEx)

  DBFieldBaseEx() = default;
  DBFieldBaseEx(std::int32_t length, std::int32_t typeCode) : DBFieldBase(length, typeCode) {}

  std::int32_t SizeOf() const override;
  // Has the bound item, if any, refresh itself from the value.
  void UpdateControl() override;
  // Binds the item (null unbinds) and answers it.
  CPrintItem* SetPrintDataExtension(CPrintItem* item) override;
  CPrintItem* GetPrintDataExtension() override;
  void ClearPrintDataExtension() override;
  // As DBFieldBase, then UpdateControl.
  char* Copy(const char* text) override;
  void Assign(const char* text) override;
  void Assign(const DBFieldBase& source) override;

 private:
  CPrintItem* item_ = nullptr;
};
