// A data output source of fixed fields for the writer's tests: the fields of "all
// fields" in order, the same fields by number (1 to n), and position records.
#pragma once

#include <optional>
#include <vector>

#include "Qvt/reports/daout/data_out_source.h"

namespace daouttest {

class FakeSource final : public DataOutSource {
 public:
  int MaskFieldCount() const override { return static_cast<int>(fields.size()); }
  const DataOutField* MaskField(int index) override { return FieldByNumber(index); }
  const DataOutField* FieldByNumber(int number) override {
    if (number < 1 || number > MaskFieldCount()) return nullptr;
    return &fields[static_cast<std::size_t>(number - 1)];
  }
  std::vector<RivoPosition> PositionRecords() override { return positions; }

  std::vector<DataOutField> fields;
  std::vector<RivoPosition> positions;
};

// The record of the examples: the text AB (width 10), the number 12.50 stored with two
// leading blanks, the date 01.02.2003.
inline std::vector<DataOutField> ExampleFields() {
  return {{"name", "AB        ", kTypeFixedText, 10, false, false},
          {"betrag", "  12.50", 2, 7, false, false},
          {"datum", "01.02.2003", kTypeDate, 10, false, false}};
}

}  // namespace daouttest
