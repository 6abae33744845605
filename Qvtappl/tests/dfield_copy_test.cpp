// What copying and assigning a field take over, the runtime's refusal of an assignment,
// and SetAll's rules for missing texts.
#include <gtest/gtest.h>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/tests/field_fixture.h"
#include "Qvtcom/store/qvterror.h"

namespace {

int copyCalcEntry = 0;

struct Source {
  char value[9] = "ABCDEFGH";
  appltest::FakeMask mask{5};
  DField field;

  Source() {
    field.SetAll(value, "Name", "A+B", &copyCalcEntry, "1\\9", 8, kTypeFixedText, 0x842, 12, 3,
                 &mask, 4, "KUNAME");
    field.SetVerweisExtension(&mask, 2, 4);  // mask index 2: neither copy keeps it
    field.SetDefaultType("Name30");
    field.SetPreset("vor");
    field.SetGroup("Kopf");
    field.SetVerweisSymbol("KU.NAME");
    field.SetIfDef("DEMO");
    field.SetComment("Notiz");
    field.SetJob(301);
    field.SetPrintDataExtension(appltest::FakeItem(3));
  }
};

// What a copy must show: taken, or left out.
struct Taken {
  const char* what;
  bool copy;    // the copy constructor takes it
  bool assign;  // the designer's assignment takes it
};

const Taken kTaken[] = {
    {"definition type", false, true}, {"preset", false, false}, {"group", false, true},
    {"reference symbol", false, true}, {"ifdef", false, true},  {"comment", false, false},
    {"job code", false, false},       {"bound item", false, false},
};

bool Has(const DField& field, const char* what) {
  const std::string w = what;
  if (w == "definition type") return field.DefaultType() == "Name30";
  if (w == "preset") return field.GetPreset() == "vor";
  if (w == "group") return field.GetGroup() == "Kopf";
  if (w == "reference symbol") return field.GetVerweisSymbol() == "KU.NAME";
  if (w == "ifdef") return field.GetIfDef() == "DEMO";
  if (w == "comment") return field.GetComment() == "Notiz";
  if (w == "job code") return field.GetJob() == 301;
  return const_cast<DField&>(field).GetPrintDataExtension() != nullptr;
}

void ExpectCommonPart(const Source& source, const DField& copy) {
  EXPECT_EQ(copy.GetData(), source.value);  // the buffer is shared, not copied
  EXPECT_EQ(copy.GetBezeichnung(), "Name");
  EXPECT_EQ(copy.GetCalc(), "A+B");
  EXPECT_EQ(copy.GetCalcFX(), &copyCalcEntry);
  EXPECT_EQ(copy.GetPl(), "1\\9");
  EXPECT_EQ(copy.GetLa(), 8);
  EXPECT_EQ(copy.GetTy(), kTypeFixedText);
  EXPECT_EQ(copy.GetFlags(), 0x842u);
  EXPECT_EQ(copy.GetHp(), 12);
  EXPECT_EQ(copy.GetVp(), 3);
  std::int32_t maskIndex = -1;
  std::int32_t fieldIndex = -1;
  EXPECT_EQ(copy.GetVerweisExtension(&maskIndex, &fieldIndex), &source.mask);
  EXPECT_EQ(maskIndex, 0);
  EXPECT_EQ(fieldIndex, 4);
  EXPECT_EQ(copy.Symbol(), "KUNAME");
}

TEST(DFieldCopy, CopyAndDesignerAssignmentTakeTheirParts) {
  Source source;
  const DField copy(source.field);
  DField assigned;
  assigned.SetComment("alt");
  assigned.SetJob(9);
  assigned.AssignFrom(source.field, FieldAssignMode::kDesigner);
  ExpectCommonPart(source, copy);
  ExpectCommonPart(source, assigned);
  for (const Taken& t : kTaken) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(Has(copy, t.what), t.copy);
    EXPECT_EQ(Has(assigned, t.what), t.assign);
  }
  // The assignment cleared the target's own extensions first.
  EXPECT_FALSE(assigned.StringExtensionExists(kExComment));
  EXPECT_EQ(assigned.GetJob(), 0);
}

TEST(DFieldCopy, AssignmentOutsideTheDesignerIsRefusedAndChangesNothing) {
  Source source;
  DField target;
  target.SetGroup("bleibt");
  target.SetBezeichnung("Ziel");
  try {
    target.AssignFrom(source.field, FieldAssignMode::kRuntime);
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText(), "Verwendung *DField = *DField !!");
  }
  EXPECT_EQ(target.GetGroup(), "bleibt");
  EXPECT_EQ(target.GetBezeichnung(), "Ziel");
  EXPECT_EQ(target.GetData(), nullptr);
}

TEST(DFieldCopy, SelfAssignmentKeepsEverything) {
  Source source;
  source.field.AssignFrom(source.field, FieldAssignMode::kDesigner);
  EXPECT_EQ(source.field.GetComment(), "Notiz");
  EXPECT_EQ(source.field.GetJob(), 301);
  EXPECT_EQ(source.field.GetPreset(), "vor");
}

TEST(DFieldCopy, SetAllAddsNothingForMissingPartsAndKeepsExistingOnes) {
  DField field;
  field.SetAll(nullptr, nullptr, "", nullptr, nullptr, 4, 0, 0, 1, 2, nullptr, 3, "X");
  EXPECT_FALSE(field.StringExtensionExists(kExCalc));
  EXPECT_FALSE(field.StringExtensionExists(kExPl));
  EXPECT_FALSE(field.StringExtensionExists(kExCalcFX));
  EXPECT_FALSE(field.StringExtensionExists(kExVerweis));
  EXPECT_EQ(field.GetBezeichnung(), "");
  field.SetCalc("alt");
  field.SetPl("1\\2");
  field.SetAll(nullptr, "L", "", nullptr, "", 4, 0, 0, 1, 2, nullptr, 3, "X");
  EXPECT_EQ(field.GetCalc(), "alt");
  EXPECT_EQ(field.GetPl(), "1\\2");
  EXPECT_THROW(field.SetAll(nullptr, "", "", nullptr, "", -1, 0, 0, 0, 0, nullptr, 0, ""),
               QVTError);
}

TEST(DFieldCopy, FlagsLayoutAndShortParms) {
  appltest::FakeMask mask(2);
  DField field(nullptr, "Preis", nullptr, nullptr, nullptr, 10, 2, 0x802, 7, 4, &mask, 2, "P");
  EXPECT_FALSE(field.IsEdit());
  EXPECT_TRUE(field.IsVisible());
  EXPECT_TRUE(field.IsRestricted());
  field.SetFlag(kFieldFlagHidden);
  field.ResetFlag(kFieldFlagNotEditable);
  EXPECT_TRUE(field.IsEdit());
  EXPECT_FALSE(field.IsVisible());
  EXPECT_TRUE(field.Is(kFieldFlagHidden | kFieldFlagIndexOffset));
  EXPECT_TRUE(field.IsData());
  EXPECT_EQ(field.LenBezeichnung(), 5);
  dt parms;
  field.ShortParms(parms);
  EXPECT_EQ(parms.length, 10);
  EXPECT_EQ(parms.type, 2);
  EXPECT_EQ(parms.hp, 7);
  EXPECT_EQ(parms.vp, 4);
  EXPECT_EQ(parms.mask, &mask);
  EXPECT_EQ(parms.fieldIndex, 2);
  EXPECT_EQ(parms.decimals, 2);
  EXPECT_EQ(parms.numeric, 1);
  DField title;
  EXPECT_TRUE(title.IsTitle());
  title.SetTy(kTypeFixedText);
  title.ShortParms(parms);
  EXPECT_EQ(parms.decimals, 0);
  EXPECT_EQ(parms.numeric, 0);
}

}  // namespace
