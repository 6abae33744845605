// The field-type name table. Names and codes come from one list; the names are made
// 1252 once, at first use.
#include "Qvtappl/fields/field_type_names.h"

#include <array>
#include <string>
#include <string_view>

#include "Qvtdb/fields/field_type.h"
#include "platform/text/codepage.h"

namespace {

// Translates between type codes, table positions and display names. One constant list pairs each
// UTF-8 name with its code, and FieldTypeNames1252 converts the names on its first call. AlphaType
// and TableType hand out pointers into that converted copy, which callers must not free. NumType
// reads the codes straight from the list and needs no conversion.
struct FieldTypeName {
  std::string_view utf8;
  std::int32_t code;
};

constexpr std::array<FieldTypeName, kFieldTypeNameCount> kFieldTypeNamesUtf8 = {{
    {"Numerisch-0 Nachkomma", 0},
    {"Numerisch-1 Nachkomma", 1},
    {"Numerisch-2 Nachkomma", 2},
    {"Numerisch-3 Nachkomma", 3},
    {"Numerisch-4 Nachkomma", 4},
    {"Logisch J/N", kTypeYesNo},
    {"Standard", kTypeFreeText},
    {"Text", kTypeFixedText},
    {"Datum", kTypeDate},
    {"Text variabel", kTypeVarText},
    {"Binärdaten", kTypeLongBinary},
}};

// Positions in kFieldTypeNamesUtf8, which must follow any reordering of the list. "Standard" at 6
// has no constant because AlphaType never picks it.
constexpr int kTypeNameYesNo = 5;
constexpr int kTypeNameText = 7;
constexpr int kTypeNameDate = 8;
constexpr int kTypeNameVarText = 9;
constexpr int kTypeNameBinary = 10;

const std::array<std::string, kFieldTypeNameCount>& FieldTypeNames1252() {
  // The static is initialised once even when threads race here, and being const it keeps the
  // returned c_str() pointers valid.
  static const std::array<std::string, kFieldTypeNameCount> names = [] {
    std::array<std::string, kFieldTypeNameCount> converted;
    for (int i = 0; i < kFieldTypeNameCount; ++i) {
      converted[i] = platform::FromUtf8(platform::CodePage::k1252, kFieldTypeNamesUtf8[i].utf8);
    }
    return converted;
  }();
  return names;
}

}  // namespace

const char* AlphaType(std::int32_t type) {
  int index = kTypeNameText;
  if (IsDateType(type)) {
    index = kTypeNameDate;
  } else if (type >= 0 && type <= 4) {
    index = type;
  } else if (type >= kTypeFirstFurtherNumeric && type <= kTypeLastFurtherNumeric) {
    // The way back loses the code: 51 gets the name at index 0, and NumType(0) gives 0.
    index = 0;
  } else if (type == kTypeYesNo) {
    index = kTypeNameYesNo;
  } else if (type == kTypeVarText) {
    index = kTypeNameVarText;
  } else if (type == kTypeLongBinary) {
    index = kTypeNameBinary;
  }
  return FieldTypeNames1252()[index].c_str();
}

const char* TableType(int index) {
  if (index < 0 || index >= kFieldTypeNameCount) return nullptr;
  return FieldTypeNames1252()[index].c_str();
}

std::int32_t NumType(int index) {
  if (index < 0) return index;
  if (index >= kFieldTypeNameCount) return kTypeFreeText;
  return kFieldTypeNamesUtf8[index].code;
}
