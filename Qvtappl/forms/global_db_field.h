// GlobalDBField: a field of a form document's own (the designer makes one per group-change
// field, keeping that field's value of the previous group output). Scripts reach it by
// name through the document's FindDBField.
//
// Stored inline by the document, framed in text mode by "GlobalDBField" and
// "End GlobalDBField": value length, type code, name. Loading gives the field a zeroed
// buffer of length + 1 bytes; a length outside 0 to kMaxItemValueLength (print_data.h)
// is refused with a QVTError before anything is allocated.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtdb/fields/dbfield.h"

class QVTAPPL_API GlobalDBField : public DBField {
 public:
  QVT_STORED_CLASS(GlobalDBField)

  // Empty, type code 6.
  GlobalDBField();
  GlobalDBField(const char* name, std::int32_t length, std::int32_t typeCode);
  GlobalDBField(const GlobalDBField&) = delete;
  GlobalDBField& operator=(const GlobalDBField&) = delete;
  ~GlobalDBField() override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1
  std::int32_t SizeOf() const override;
};
