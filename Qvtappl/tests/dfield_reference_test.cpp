// GetVerweis and GetVw: the referenced field by stored index, the offset rule of flag O
// (index plus the preceding field's value minus 1), and every case that answers none.
#include <gtest/gtest.h>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/tests/field_fixture.h"

namespace {

struct VerweisCase {
  const char* what;
  std::int32_t storedIndex;
  bool offsetFlag;
  const char* preceding;  // value of the preceding field; null: none given
  bool tableOpen;
  int expected;           // index in the mask, 0 for none
};

TEST(DFieldReference, GetVerweisFindsTheFieldByIndexAndOffset) {
  const VerweisCase cases[] = {
      {"plain index", 3, false, nullptr, true, 3},
      {"offset by preceding value 2", 3, true, "2", true, 4},
      {"offset by preceding value 1", 3, true, "1", true, 3},
      {"offset by a padded value", 1, true, "  5 ", true, 5},
      {"offset below the first field", 2, true, "0", true, 1},
      {"offset to index 0", 1, true, "0", true, 0},
      {"offset beyond the mask", 3, true, "4", true, 0},
      {"offset without preceding field", 3, true, nullptr, true, 0},
      {"preceding value ignored without flag", 3, false, "4", true, 3},
      {"field index 0", 0, false, nullptr, true, 0},
      {"index beyond the mask", 6, false, nullptr, true, 0},
      {"negative index", -1, false, nullptr, true, 0},
      {"table closed", 3, false, nullptr, false, 0},
  };
  appltest::FakeMask mask(5);
  for (const VerweisCase& c : cases) {
    SCOPED_TRACE(c.what);
    mask.SetOpen(c.tableOpen);
    DField field;
    field.SetVerweisExtension(&mask, 1, c.storedIndex);
    if (c.offsetFlag) field.SetFlag(kFieldFlagIndexOffset);
    char value[9] = {};
    DField preceding(value, "", nullptr, nullptr, nullptr, 8, 0, 0, 0, 0, nullptr, 0, "V");
    if (c.preceding != nullptr) preceding.Copy(c.preceding);
    const DField* before = c.preceding != nullptr ? &preceding : nullptr;
    DField* expected = c.expected != 0 ? mask.FieldAt(c.expected) : nullptr;
    EXPECT_EQ(field.GetVerweis(before), expected);
  }
}

TEST(DFieldReference, GetVwSkipsTheOpenCheckAndTheOffset) {
  appltest::FakeMask mask(5, /*open=*/false);
  DField field;
  EXPECT_EQ(field.GetVw(), nullptr);  // no reference
  field.SetVerweisExtension(&mask, 1, 3);
  field.SetFlag(kFieldFlagIndexOffset);
  EXPECT_EQ(field.GetVw(), mask.FieldAt(3));
  EXPECT_EQ(field.GetVerweis(), nullptr);
  field.SetVerweisExtension(&mask, 1, 6);
  EXPECT_EQ(field.GetVw(), nullptr);
}

}  // namespace
