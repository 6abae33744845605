// Parms: a parameter field's text converted into its program variable by the code.
#include <gtest/gtest.h>

#include <cstring>

#include "Qvtappl/mask/app_parms.h"
#include "Qvtappl/fields/dfield.h"

namespace {

// SetParm turns a field's text into a variable of the type its code names; the tests cover number
// and string codes, a missing field or variable, and a text longer than its buffer.
TEST(AppParms, SetParmConvertsTheFieldTextByItsCode) {
  // The leading zeros must not make the number octal: 0042 gives 42, not 34, and the integer codes
  // drop the .5.
  char value[16] = "0042.5";
  DField field(value, "Wert", nullptr, nullptr, nullptr, 15, 8, 0, 1, 1, nullptr, 0, "pawert");
  int asInt = -1;
  double asDouble = 0;
  long asLong = 0;
  SString asText;
  Parms intParms(&asInt, "pawert", Parms::kInt);
  Parms doubleParms(&asDouble, "pawert", Parms::kDouble);
  Parms longParms(&asLong, "pawert", Parms::kLong);
  Parms textParms(&asText, "pawert", Parms::kString);
  for (Parms* parms : {&intParms, &doubleParms, &longParms, &textParms}) {
    parms->field = &field;
    parms->SetParm();
  }
  EXPECT_EQ(asInt, 42);
  EXPECT_DOUBLE_EQ(asDouble, 42.5);
  EXPECT_EQ(asLong, 42);
  EXPECT_STREQ(asText.GetData(), "0042.5");
  // Without a field the text is empty; without a variable nothing happens.
  intParms.field = nullptr;
  // asInt still holds 42 from the loop, so the 0 expected next shows that SetParm wrote it.
  intParms.SetParm();
  EXPECT_EQ(asInt, 0);
  Parms reachable(nullptr, "pawert", Parms::kInt);
  reachable.field = &field;
  reachable.SetParm();
}

TEST(AppParms, ABufferTakesNoMoreThanItsOwnSize) {
  char value[32] = "Ein langer Formularname";
  DField field(value, "Form", nullptr, nullptr, nullptr, 30, 8, 0, 1, 1, nullptr, 0, "paform");
  char buffer[8];
  // No zero byte is there beforehand, so the terminator must come from SetParm.
  std::memset(buffer, 'x', sizeof buffer);
  Parms parms(buffer, "paform", Parms::kBuffer, sizeof buffer);
  parms.field = &field;
  parms.SetParm();
  // Eight bytes hold seven characters and the terminator.
  EXPECT_STREQ(buffer, "Ein lan");
}

}  // namespace
