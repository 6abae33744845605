// "Datentypenabgleich" in the application and booking rule windows: fields and rows with a
// type name take the project's definition, problems are listed together while the other
// rows are still adjusted, and switched-off or untyped rows are left alone.
#include <gtest/gtest.h>

#include <memory>

#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/rules/tests/rules_fixture.h"
#include "Morv/ui/grid/morv_bu_view.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Qvtappl/fields/dfield.h"
#include "platform/window/testing/gui_app.h"

namespace {

// The definitions give the type first and then the length: "BETRAG 3,12" is type 3 with length 12,
// "NUMMER 2,8" type 2 with length 8. Both must be parsed before a test adjusts anything.
class DataTypeTest : public appdoctest::AppDocTest {
 protected:
  DataTypeTest() {
    qvtwin::testing::EnsureGuiApplication();
    app_.Project().SetTypeDefText("BETRAG 3,12\r\nNUMMER 2,8\r\n");
    app_.Project().ParseTypeDefs();
  }
};

TEST_F(DataTypeTest, ApplicationFieldsOfEveryRecordTypeTakeTheirDefinition) {
  CMorvDBDoc doc(app_);
  doc.SetTableName("kd");
  appdoctest::SetFields(doc, 0, {{"kdnr", 6}, {"kdx", 4}, {"kdd", 4}, {"kdleer", 5}, {"kdaus", 5}});
  appdoctest::SetFields(doc, 1, {{"kdbetrag", 9}});
  // Fields are reached through the document's current record type, so the helper switches to the
  // wanted type and back to 0. Field indexes start at 1, unlike grid rows.
  const auto setType = [&](int type, int index, const char* name) {
    doc.SetRecType(type);
    doc.Field(index).SetDefaultType(name);
    doc.SetRecType(0);
  };
  setType(0, 1, "NUMMER");
  setType(0, 2, "UNBEKANNT");
  setType(0, 3, "$DEFAULT");
  setType(0, 5, "BETRAG");
  doc.SetRecType(0);
  doc.Field(5).Texts().SetIfDef("NIE_DEFINIERT");  // switched off by its condition
  setType(1, 1, "BETRAG");

  // The window belongs to record type 1, but the adjustment is expected to cover the fields of
  // type 0 as well.
  morvui::CMorvDBView view(doc, 1);
  view.InitialUpdate();
  const std::vector<CString> messages = view.AdjustDataTypes();
  // Only fields 2 and 3 of record type 0 are reported. "kdleer" has no type name, and "kdaus" is
  // switched off, so neither adds a message.
  EXPECT_EQ(messages, (std::vector<CString>{"kdx - Datentyp nicht definiert : \"UNBEKANNT\"",
                                            morvappdoc::Text1252("$DEFAULT nicht zulässig")}));
  ASSERT_EQ(ui_.errors.size(), 1u);  // shown together
  // Answers length before type, the reverse of the definition text, so "NUMMER 2,8" is expected as
  // (8, 2).
  const auto lengthType = [&](int type, int index) {
    doc.SetRecType(type);
    const std::pair<int, int> result{doc.Field(index).GetLa(), doc.Field(index).GetTy()};
    doc.SetRecType(0);
    return result;
  };
  EXPECT_EQ(lengthType(0, 1), std::make_pair(8, 2));
  EXPECT_EQ(lengthType(0, 4).first, 5);  // no type name
  EXPECT_EQ(lengthType(0, 5).first, 5);  // switched off
  // Record type 1 is adjusted too, from length 9 to 12, although type 0 had two faulty fields.
  EXPECT_EQ(lengthType(1, 1), std::make_pair(12, 3));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetGridData(kColumnSymbol, 0), "kdnr");  // record type 0 current again
}

TEST_F(DataTypeTest, NothingToChangeLeavesTheApplicationUnmodified) {
  CMorvDBDoc doc(app_);
  // Length 8 and type 2 already match "NUMMER 2,8", so the adjustment finds no difference and must
  // not mark the document modified.
  appdoctest::SetFields(doc, 0, {{"kdnr", 8, 2}});
  doc.Field(1).SetDefaultType("NUMMER");
  morvui::CMorvDBView view(doc, 0);
  view.InitialUpdate();
  EXPECT_TRUE(view.AdjustDataTypes().empty());
  EXPECT_TRUE(ui_.errors.empty());
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DataTypeTest, BookingRowsTakeTheirDefinitionThroughTheWindow) {
  CMorvBUDoc doc(app_, QVTBUDoc::kBookingRule);
  rulestest::AddRow<CBUGroup>(doc, "kopf");
  CBUData* typed = rulestest::AddData(doc, "betrag", "");
  typed->SetTypeName("BETRAG");
  CBUData* unknown = rulestest::AddData(doc, "menge", "");
  unknown->SetTypeName("MENGE");
  morvui::CMorvBUView view(doc);
  view.InitialUpdate();
  const std::vector<CString> messages = view.AdjustDataTypes();
  // "MENGE" is missing from the project's definitions, so its row is reported by symbol, while
  // "betrag" before it still receives length 12 and type 3.
  EXPECT_EQ(messages, (std::vector<CString>{"menge - Datentyp nicht definiert : \"MENGE\""}));
  EXPECT_EQ(typed->GetValue().GetLa(), 12);
  EXPECT_EQ(typed->GetValue().GetTy(), 3);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
