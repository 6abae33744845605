// The list-file reader: damaged files refused with the offset of the record at fault,
// list kinds that are not converted, the formula rule and the groups a form gets.
#include <gtest/gtest.h>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/convert/rules_tables/formula_rule.h"
#include "Morv/core/convert/gfl_reader.h"
#include "Morv/core/convert/tests/gfl_bytes.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_data.h"
#include "platform/draw/recording_dc.h"
#include "platform/text/codepage.h"

namespace {

using gfltest::DbdInts;
using gfltest::Field;
using gfltest::GflBuilder;

// The reader's messages are in code page 1252, so expected texts with umlauts are converted before
// comparing.
std::string Ansi(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

// A bare header whose length can be wrong, which GflBuilder's Record does not allow because it
// computes the length itself.
std::string Header(std::int32_t code, std::int32_t length, std::int32_t count = 0) {
  return DbdInts({code, 0, length, count});
}

TEST(GflReaderTest, DamagedFilesAreRefusedWithTheRecordOffset) {
  const std::string good = GflBuilder().Names({"QVT1KD00"}).Layout(1, {{}}).Finish();
  std::string thirtyOne;
  // The explicit size 2 keeps the zero after each X; without it, the names would run together.
  for (int i = 0; i < 31; ++i) thirtyOne.append("X\0", 2);
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t offset;
  };
  // Each file breaks one rule: length 8 is less than the 16-byte header, 400 is more than the 16
  // bytes present, 31 names exceed the limit of thirty, "ABC" has no closing zero, and the range 1
  // to 2 reaches past the single field.
  const Case cases[] = {
      {"length below the header", Header(2, 8) + Header(9999, 16), 0},
      {"length past the file", Header(2, 400), 0},
      {"no end record", GflBuilder().Layout(1, {{}}).Bytes(), good.size() - 16 - 12},
      {"layout record too short", GflBuilder().Record(200, std::string(40, '\0')).Finish(), 0},
      {"more than thirty names", GflBuilder().Record(2, thirtyOne, 31).Finish(), 0},
      {"name without its end", GflBuilder().Record(2, "ABC", 1).Finish(), 0},
      {"fields before the layout", GflBuilder().Record(201, DbdInts({8, 1, 1, 1, 0, 0, 0, 0}), 1).Finish(), 0},
      {"range past the fields", GflBuilder().Layout(1, {{}}).Range(206, 1, 2).Finish(), 0},
  };
  for (const Case& c : cases) {
    // A new reader for each case, so fields or messages of an earlier file cannot show up here.
    GflReader reader;
    EXPECT_FALSE(reader.LoadBytes(c.bytes, "KU01RE.GFL")) << c.what;
    // Finding the text at position 0 tests for a prefix; what follows it is the offset.
    EXPECT_EQ(reader.LastError().rfind(Ansi("Beschädigte Datei KU01RE.GFL bei Offset "), 0), 0u) << c.what;
    // A refused file leaves no fields behind, not even those read before the fault.
    EXPECT_TRUE(reader.Fields().empty()) << c.what;
  }
  GflReader reader;
  EXPECT_FALSE(reader.LoadBytes(GflBuilder().Layout(1, {{}}).Range(206, 1, 2).Finish(), "X.GFL"));
  // The range record follows directly on the layout's records, so its offset equals their total
  // size.
  EXPECT_EQ(reader.LastError(),
            Ansi("Beschädigte Datei X.GFL bei Offset ") + std::to_string(GflBuilder().Layout(1, {{}}).Bytes().size()));
}

TEST(GflReaderTest, ListKindsTwoFiveAndSixAreNotConverted) {
  for (std::int32_t kind : {1, 2, 5, 6, 0x45, 0x41}) {
    GflReader reader;
    // 0x45 is refused like 5 and 0x41 accepted like 1, so the bit 0x40 does not count towards the
    // kind.
    const bool convertible = kind != 2 && kind != 5 && kind != 6 && kind != 0x45;
    EXPECT_EQ(reader.LoadBytes(GflBuilder().Names({"QVT1KD00"}).Layout(kind, {{}}).Finish(), "A.GFL"), convertible) << kind;
    // An unsupported kind makes loading return false without an error text, which tells it apart
    // from a damaged file.
    EXPECT_TRUE(reader.LastError().empty());
    // The fifth and sixth letters of "QVT1KD00", available for refused kinds too.
    EXPECT_EQ(reader.ShortName(), "KD");
  }
}

TEST(GflReaderTest, UnknownJobCodesAreReportedAndTheFieldKept) {
  GflReader reader;
  Field field;
  field.job = 3;
  ASSERT_TRUE(reader.LoadBytes(GflBuilder().Layout(1, {field, {}}).Finish(), "A.GFL"));
  ASSERT_EQ(reader.Warnings().size(), 1u);
  EXPECT_EQ(reader.Warnings()[0], "Undefined List-Jobcode 3");
  // The file has two fields and the list holds one entry more; dropping the field with the unknown
  // job would give 2.
  EXPECT_EQ(reader.Fields().size(), 3u);
}

TEST(FormulaRuleTest, DivisionsAreWrappedAndThePageNumberRenamed) {
  // The target named by the second argument is set to 0 before the TRY, so it has a value when the
  // division fails. A formula without a division, or one that already has a TRY, comes back
  // unchanged.
  EXPECT_EQ(ApplyFormulaRule("a = b / c;", "a"), "a = 0;\r\nTRY {a = b / c;} CATCH(INT e,INT c,STRING s) {}");
  EXPECT_EQ(ApplyFormulaRule("a = b * c;", "a"), "a = b * c;");
  EXPECT_EQ(ApplyFormulaRule("TRY { a = b / c; }", "a"), "TRY { a = b / c; }");
  // Of two occurrences, the first is renamed and the second stays.
  EXPECT_EQ(ApplyFormulaRule("s = __seite + __seite;", "s"), "s = PageNumber + __seite;");
}

class GflFormTest : public ::testing::Test {
 protected:
  // Loads with a nonfatal check, because a fatal one cannot stand in a function that returns a
  // value. The canvas lives only for the conversion and works on the document that is returned.
  std::unique_ptr<CMorvDoc> Convert(const std::string& bytes) {
    EXPECT_TRUE(reader_.LoadBytes(bytes, "KU01RE.GFL")) << reader_.LastError();
    auto doc = std::make_unique<CMorvDoc>(app_, MorvDocKind::kForm);
    doc->OnNewDocument();
    doc->SetGridShown(true);
    DesignCanvas canvas(*doc, measure_);
    reader_.ConvertToForm(canvas);
    return doc;
  }
  // Group kinds in document order, so a comparison covers both presence and sequence.
  static std::vector<std::int32_t> Kinds(const CMorvDoc& doc) {
    std::vector<std::int32_t> kinds;
    for (const auto& group : doc.GetGroups()) kinds.push_back(group->ID());
    return kinds;
  }

  GflReader reader_;
  // Declared before app_, which takes it by reference when constructed.
  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
  qvtdraw::RecordingDc measure_;
};

TEST_F(GflFormTest, TwoFootersMakeALastPageFooterAndAPlainOneWithoutEndPrint) {
  // The values follow the order in Field: type, length, column, line, flags, job, label, formula,
  // symbol, source.
  Field head{8, 10, 1, 1, 0, 0, "Kunde:", "", "kopf", "kdname"};
  Field line{0, 6, 1, 1, 0, 0, "", "", "nr", "kdnr"};
  Field last{8, 10, 1, 1, 0, 0, "Ende", "", "", ""};
  Field foot{8, 10, 1, 1, 0, 0, "", "", "fuss", ""};
  // Each range holds one field: 204 the head, 206 the positions, 205 and 226 the two footers.
  auto doc = Convert(GflBuilder()
                         .Names({"QVT1KD00"})
                         .Layout(1, {head, line, last, foot})
                         .Range(204, 1, 1)
                         .Range(206, 2, 2)
                         .Range(205, 3, 3)
                         .Range(226, 4, 4)
                         .Finish());
  EXPECT_EQ(Kinds(*doc), (std::vector<std::int32_t>{kGroupFormHead, kGroupPositions, kGroupFormFoot,
                                                    kGroupLastFormFoot, kGroupEnd}));
  // With two footers, the plain one must not carry the end-print bit.
  EXPECT_EQ(doc->FindGroup(kGroupFormFoot)->GetGroupFlags() & kGroupEndPrint, 0u);
  EXPECT_EQ(doc->formTemplate, "KUNDEN");
  // The file's symbol "nr" gets the prefix "zz", and its source "kdnr" becomes the item's
  // reference.
  auto* nr = dynamic_cast<CPrintData*>(doc->FindSymbol("zznr"));
  ASSERT_NE(nr, nullptr);
  EXPECT_EQ(nr->Binding().GetReference(), "kdnr");

  // With a single footer there is no last-page group, and the plain one carries the end-print bit.
  // The end group appears in both documents although no range asks for it.
  auto plain = Convert(GflBuilder().Layout(1, {head, last}).Range(204, 1, 1).Range(205, 2, 2).Finish());
  EXPECT_EQ(Kinds(*plain), (std::vector<std::int32_t>{kGroupFormHead, kGroupFormFoot, kGroupEnd}));
  EXPECT_NE(plain->FindGroup(kGroupFormFoot)->GetGroupFlags() & kGroupEndPrint, 0u);
}

TEST_F(GflFormTest, PageNumbersAndFormulasBecomeItemCalculations) {
  // The field has no symbol; its source "__seite" alone gives the item "zzseite", a calculation
  // instead of a reference, and length 5 and type 0 in place of the file's 3 and 6.
  Field page{6, 3, 60, 1, 0, 0, "", "", "", "__seite"};
  Field quotient{2, 8, 1, 1, 0, 0, "", "zzquo = a / b;", "quo", ""};
  Field product{2, 8, 20, 1, 0, 0, "", "zzpro = a * b;", "pro", ""};
  auto doc = Convert(GflBuilder().Layout(1, {page, quotient, product}).Range(204, 1, 3).Finish());
  auto* number = dynamic_cast<CPrintData*>(doc->FindSymbol("zzseite"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->Binding().GetDataScript(), "zzseite = PageNumber;");
  EXPECT_TRUE(number->Binding().GetReference().empty());
  EXPECT_EQ(number->GetValue().GetLa(), 5);
  EXPECT_EQ(number->GetValue().GetTy(), 0);
  auto* quotient_item = dynamic_cast<CPrintData*>(doc->FindSymbol("zzquo"));
  auto* product_item = dynamic_cast<CPrintData*>(doc->FindSymbol("zzpro"));
  ASSERT_NE(quotient_item, nullptr);
  ASSERT_NE(product_item, nullptr);
  // The formula rule is applied during conversion with the item's prefixed symbol as target; the
  // product below has no division and stays as written.
  EXPECT_EQ(quotient_item->Binding().GetDataScript(), "zzquo = 0;\r\nTRY {zzquo = a / b;} CATCH(INT e,INT c,STRING s) {}");
  EXPECT_EQ(product_item->Binding().GetDataScript(), "zzpro = a * b;");
}

}  // namespace
