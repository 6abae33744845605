// What the data output reads of a running application, as a seam: the fields by their
// global numbers and, for the Rivo kind, the position records of the current main record.
// AppDataOutSource (app_data_out_source.h) reads a QVTBaseApp; tests give fixed values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/reports/daout/export.h"
#include "Qvtdb/fields/field_type.h"

// One field as the output sees it: its text as it stands (1252), type code and length.
struct DataOutField {
  std::string symbol;
  std::string text;
  std::int32_t typeCode = kTypeFreeText;
  int length = 0;
  bool notStored = false;  // a field whose value the table does not keep (flag 0x80)
  // The position text field while the position record is a text line: its value is the
  // whole text, whatever the field's length.
  bool textLine = false;
};

// One position record of a Rivo record: whether it is a text line and its values, each
// without trailing blanks, not-stored fields left out.
struct RivoPosition {
  bool textLine = false;
  std::vector<std::string> values;
};

class DATAOUT_API DataOutSource {
 public:
  virtual ~DataOutSource();
  // The fields of the run's mask: what "all fields" means.
  virtual int MaskFieldCount() const = 0;
  // With all fields, field k of the mask; with a field list, the global field number.
  // Null: no field of that number. The field stays valid until the next call.
  virtual const DataOutField* MaskField(int index) = 0;
  virtual const DataOutField* FieldByNumber(int number) = 0;
  // The position records of the current main record, in chain order (Rivo only).
  virtual std::vector<RivoPosition> PositionRecords() = 0;
};
