// Extension setters of DField: the find-or-create rules (null, empty and new texts), the
// plausibility bounds, job codes, run-time bindings, references and the refresh of a
// bound item on every value change.
#include <gtest/gtest.h>

#include <vector>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/tests/field_fixture.h"

namespace {

// One step on a field and what must hold afterwards for the formula (kind 1).
struct StringStep {
  const char* text;     // argument of SetCalc (null allowed)
  bool exists;          // StringExtensionExists(kExCalc)
  const char* stored;   // GetCalc
  const char* answer;   // what SetCalc answered
};

// The rows run in order on one field, so each starts from the state the row before it left. Null
// is therefore tried twice: before a node exists it creates none, and after "A+B" it leaves that
// text alone, though the setter then answers "" and not the stored text.
TEST(DFieldExtensions, StringSetterCreatesOnlyForNonEmptyText) {
  const std::vector<StringStep> steps = {
      {"", false, "", ""},              // empty on a field without formula: no node
      {nullptr, false, "", ""},         // null changes nothing
      {"A+B", true, "A+B", "A+B"},
      {nullptr, true, "A+B", ""},
      {"", true, "", ""},               // empty on an existing node: node stays, text empty
      {"C", true, "C", "C"},
  };
  DField field;
  for (const StringStep& step : steps) {
    // Null is one of the arguments under test but must not reach the trace as a text, so it gets a
    // printable name.
    SCOPED_TRACE(step.text != nullptr ? step.text : "(null)");
    EXPECT_EQ(field.Texts().SetCalc(step.text), step.answer);
    EXPECT_EQ(field.StringExtensionExists(kExCalc), step.exists);
    EXPECT_EQ(field.Texts().GetCalc(), step.stored);
  }
  // Lookup goes by kind: a formula node must not make another kind appear to exist.
  EXPECT_FALSE(field.StringExtensionExists(kExGroup));
}

// All texts are set before the first one is read. If two pairs shared a kind, the later setter
// would overwrite the earlier text and the reads would show it.
TEST(DFieldExtensions, EachNamedPairKeepsItsOwnKind) {
  DField field;
  field.Texts().SetCalc("f");
  field.Texts().SetPl("1\\9");
  field.Texts().SetPreset("p");
  field.Texts().SetGroup("g");
  field.Texts().SetVerweisSymbol("KU.NAME");
  field.Texts().SetIfDef("DEMO");
  field.Texts().SetComment("c");
  EXPECT_EQ(field.Texts().GetCalc(), "f");
  EXPECT_EQ(field.Texts().GetPl(), "1\\9");
  EXPECT_EQ(field.Texts().GetPreset(), "p");
  EXPECT_EQ(field.Texts().GetGroup(), "g");
  EXPECT_EQ(field.Texts().GetVerweisSymbol(), "KU.NAME");
  EXPECT_EQ(field.Texts().GetIfDef(), "DEMO");
  EXPECT_EQ(field.Texts().GetComment(), "c");
  EXPECT_TRUE(field.Texts().GroupExists());
  EXPECT_TRUE(field.Texts().IfDefExists());
  field.ClearExtension();
  EXPECT_FALSE(field.StringExtensionExists(kExComment));
  // Once the nodes are gone the getter answers the empty text, so callers need no check for
  // existence first.
  EXPECT_EQ(field.Texts().GetPl(), "");
}

// Both bounds share one text, minimum and maximum divided by a backslash, so setting one has to
// carry the other along. With "5\" stored, a maximum of "9" gives "5\9"; clearing the minimum then
// gives "\9", where the backslash stays to mark "9" as the maximum.
TEST(DFieldExtensions, PlausibilityBoundsPlusAndMinus) {
  struct PlStep {
    bool setMin;          // SetPlMin, else SetPlMax
    const char* bound;
    const char* stored;   // the stored text, also left in the argument
    const char* min;
    const char* max;
  };
  const PlStep steps[] = {
      {true, "5", "5\\", "5", ""},
      {false, "9", "5\\9", "5", "9"},
      {true, "", "\\9", "", "9"},
      {false, "", "", "", ""},  // both parts empty: the empty text
      {false, "7", "\\7", "", "7"},
  };
  DField field;
  for (const PlStep& step : steps) {
    SCOPED_TRACE(step.stored);
    // The setters write the joined text back into their argument, so each step needs a modifiable
    // string of its own.
    CString bound = step.bound;
    if (step.setMin) {
      field.Texts().SetPlMin(bound);
    } else {
      field.Texts().SetPlMax(bound);
    }
    EXPECT_EQ(bound, step.stored);
    EXPECT_EQ(field.Texts().GetPl(), step.stored);
    EXPECT_EQ(field.Texts().GetPlMin(), step.min);
    EXPECT_EQ(field.Texts().GetPlMax(), step.max);
  }
  field.Texts().SetPl("7");  // without a backslash: all minimum
  EXPECT_EQ(field.Texts().GetPlMin(), "7");
  EXPECT_EQ(field.Texts().GetPlMax(), "");
}

TEST(DFieldExtensions, JobCodeZeroLeavesTheCode) {
  DField field;
  EXPECT_EQ(field.SetJobExtension(0), 0);
  EXPECT_EQ(field.GetJob(), 0);
  EXPECT_FALSE(field.StringExtensionExists(kExJob));
  EXPECT_EQ(field.SetJob(301), 301);
  // The answer is the 0 passed in, not the code still in force, so the code has to be read with
  // GetJobExtension.
  EXPECT_EQ(field.SetJobExtension(0), 0);
  EXPECT_EQ(field.GetJobExtension(), 301);
  field.SetJob(302);
  EXPECT_EQ(field.GetJob(), 302);
}

TEST(DFieldExtensions, BindingsAndReferenceIgnoreNull) {
  DField field;
  appltest::FakeMask mask(3);
  // Only the address of this variable serves as the entry; the checks compare pointers.
  int entry = 0;
  field.SetCalcFX(nullptr);
  EXPECT_EQ(field.SetPrintDataExtension(nullptr), nullptr);
  EXPECT_EQ(field.SetVerweisExtension(nullptr, 1, 2), nullptr);
  EXPECT_FALSE(field.StringExtensionExists(kExCalcFX));
  EXPECT_FALSE(field.StringExtensionExists(kExPrintData));
  EXPECT_FALSE(field.StringExtensionExists(kExVerweis));

  field.SetCalcFX(&entry);
  EXPECT_EQ(field.GetCalcFX(), &entry);
  EXPECT_EQ(field.SetPrintDataExtension(appltest::FakeItem(1)), appltest::FakeItem(1));
  field.ClearPrintDataExtension();
  EXPECT_EQ(field.GetPrintDataExtension(), nullptr);
  EXPECT_TRUE(field.StringExtensionExists(kExPrintData));  // the node stays

  EXPECT_EQ(field.SetVerweisExtension(&mask, 4, 2), &mask);
  // Both indexes start at a value other than the expected 4 and 2, so the checks prove that the
  // getter wrote them.
  std::int32_t maskIndex = -1;
  std::int32_t fieldIndex = -1;
  EXPECT_EQ(field.GetVerweisExtension(&maskIndex, &fieldIndex), &mask);
  EXPECT_EQ(maskIndex, 4);
  EXPECT_EQ(fieldIndex, 2);
  EXPECT_EQ(field.GetFp(), &mask);
  EXPECT_EQ(field.GetFe(), 2);
  field.SetVerweisExtension(nullptr, 0, 0);  // changes nothing
  EXPECT_EQ(field.GetFe(), 2);
}

// Eight changes fall between binding and unbinding: "12", "13", "14", 2.5, 7, 1.25, "15" and the
// assignment from another field. The "x" before and the "16" after must not count.
TEST(DFieldExtensions, EveryValueChangeRefreshesTheBoundItemUntilUnbound) {
  appltest::RefreshCounter counter;
  // Six blanks and the terminating zero, matching the length 6 given to the field.
  char value[7] = "      ";
  DField field(value, "Menge", nullptr, nullptr, nullptr, 6, 2, 0, 0, 0, nullptr, 0, "MENGE");
  CPrintItem* item = appltest::FakeItem(2);
  field = "x";  // no item bound yet
  field.SetPrintDataExtension(item);
  field = "12";
  field.Copy("13");
  field.Assign("14");
  field = 2.5;
  field = 7;
  field.Copy(1.25);
  field = SString("15");
  DField other(value, "", nullptr, nullptr, nullptr, 6, 2, 0, 0, 0, nullptr, 0, "X");
  field.Assign(other);
  EXPECT_EQ(counter.count(item), 8);
  field.ClearPrintDataExtension();
  field = "16";
  EXPECT_EQ(counter.count(item), 8);
  field.SetPrintDataExtension(item);  // bound again
  field = "17";
  EXPECT_EQ(counter.count(item), 9);
}

// Calculate answers 0 in all four calls, even when the entry runs, so its answer cannot tell the
// cases apart. The mask's list of entries run and the refresh count do.
TEST(DFieldExtensions, CalculateRunsTheEntryOnlyWithEntryMaskAndProgram) {
  appltest::RefreshCounter counter;
  appltest::FakeMask mask(1);
  CPrintItem* item = appltest::FakeItem(6);
  int entry = 0;
  DField field;
  field.SetPrintDataExtension(item);
  EXPECT_EQ(field.Calculate(&mask), 0);  // no entry
  field.SetCalcFX(&entry);
  EXPECT_EQ(field.Calculate(nullptr), 0);  // no mask
  mask.SetHasProgram(false);
  EXPECT_EQ(field.Calculate(&mask), 0);
  EXPECT_TRUE(mask.ran().empty());
  EXPECT_EQ(counter.count(item), 0);
  mask.SetHasProgram(true);
  EXPECT_EQ(field.Calculate(&mask), 0);
  EXPECT_EQ(mask.ran(), (std::vector<CalcEntry>{&entry}));
  EXPECT_EQ(counter.count(item), 1);
}

}  // namespace
