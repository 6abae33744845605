// Fuzz target for preset files (any user of the installation writes them): the lines
// are taken into a mask of a text, a number and a yes/no field. A crash, a value longer
// than its field or a field that lost its terminating zero is a finding.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "Qvt/app/maintenance/presets/preset_file.h"
#include "Qvtappl/fields/dfield.h"

namespace {

class FuzzMask : public FieldMask {
 public:
  FuzzMask() {
    Add("name", 20, 8);
    Add("menge", 8, 0);
    Add("bezahlt", 1, 5);
  }
  bool IsTableOpen() const override { return true; }
  std::int32_t FieldCount() const override { return static_cast<std::int32_t>(fields_.size()); }
  DField* FieldAt(std::int32_t index) const override {
    return const_cast<DField*>(&fields_.at(static_cast<std::size_t>(index - 1)));
  }
  bool RunCalculation(CalcEntry) override { return false; }

 private:
  void Add(const char* symbol, std::int32_t length, std::int32_t type) {
    values_.emplace_back(static_cast<std::size_t>(length) + 1, '\0');
    fields_.emplace_back();
    fields_.back().SetLaTy(length, type);
    fields_.back().SetData(values_.back().data());
    fields_.back().SetSymbol(SString(symbol));
  }
  std::deque<std::string> values_;
  std::deque<DField> fields_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzMask mask;
  ApplyPresets(std::string(reinterpret_cast<const char*>(data), size), mask);
  for (std::int32_t index = 1; index <= mask.FieldCount(); ++index) {
    const DField& field = *mask.FieldAt(index);
    if (std::memchr(field.GetData(), '\0', static_cast<std::size_t>(field.GetLa()) + 1) == nullptr) std::abort();
  }
  PresetText(mask);
  return 0;
}
