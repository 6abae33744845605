// Item evaluation at run time with a compiled program whose entries are bound directly:
// colours from script results, visibility and access by level, data items, buttons, the
// plausibility check of edit items, formatted texts and picture names; the rewriting of
// symbols and the designer's search by flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/print/item_script.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/fields/dfield.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/print/field_control.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/tests/script_image.h"
#include "Qvtcom/base/callmeback.h"
#include "platform/draw/sys_colors.h"

namespace {

// A test field that gives back the buffer its Alloc took: a field frees its data only
// through Delete(), its owner's call.
struct OwnedField : DField {
  ~OwnedField() override { Delete(); }
};

// Each name is a prefix, an @ and an event, in the form Entry looks up. The return values pick the
// cases: -5 a system colour, 0 the plain colour black, -100 and -2147483647 indexes outside the
// table.
const char kItemScript[] = R"(
INT kd@ONGETBKCOLOR() { RETURN -5; }
INT kd@ONGETFGCOLOR() { RETURN -5; }
INT null@ONGETBKCOLOR() { RETURN 0; }
INT null@ONGETFGCOLOR() { RETURN 0; }
INT aus@ONGETBKCOLOR() { RETURN -100; }
INT aus@ONGETFGCOLOR() { RETURN -2147483647; }
INT kd@ISINVISIBLE() { RETURN 1; }
INT kd@ISNOEDIT() { RETURN 1; }
INT ok@ISNOEDIT() { RETURN 0; }
INT kn@ONCLICKED() { RETURN 42; }
STRING tx@ONTEXT() { RETURN "Hallo"; }
STRING bild@BITMAPNAME() { RETURN "logo.bmp"; }
)";

// A host that answers every call with 0.
class QuietHost final : public CallMeBack {
 public:
  intptr_t Call(int /*code*/, void* /*first*/, void* /*second*/) override { return 0; }
};

// Counts the changes of its item's value it is told of.
class RecordingControl final : public FieldControl {
 public:
  void Detach() override {}
  void ItemValueChanged() override { ++valueChanges; }
  int valueChanges = 0;
};

class PrintItemEval : public ::testing::Test {
 protected:
  // The script is compiled once for the suite; every test then runs its own MacMacro on this
  // image, so it must stay until the last test is over.
  static void SetUpTestSuite() { image_ = new std::vector<std::uint8_t>(appltest::CompileScript(kItemScript)); }
  static void TearDownTestSuite() {
    delete image_;
    image_ = nullptr;
  }
  void SetUp() override {
    program_ = std::make_unique<dvrun::MacMacro>(SString("ITEMTEST"), std::span<const std::uint8_t>(*image_), &host_);
  }
  void TearDown() override {
    // The program is ended before it is destroyed, and both happen while host_ and the image still
    // exist.
    program_->Terminate();
    program_.reset();
  }
  ItemFunction Entry(const char* name) {
    const ItemFunction entry = program_->FindFunction(name);
    EXPECT_NE(entry, 0u) << name;
    return entry;
  }

  static std::vector<std::uint8_t>* image_;
  // Keeps the designer flag off for each test; a test that needs designer mode puts a second scope
  // on top.
  DesignerFlagScope runTime_{false};
  QuietHost host_;
  std::unique_ptr<dvrun::MacMacro> program_;
};

std::vector<std::uint8_t>* PrintItemEval::image_ = nullptr;

TEST_F(PrintItemEval, ColourFunctionsSelectSystemColoursOrRgbValues) {
  CPrintFont item;
  item.Look().SetBkColorFunction(Entry("kd@ONGETBKCOLOR"));
  item.Look().SetTextColorFunction(Entry("kd@ONGETFGCOLOR"));
  item.CalcColor(program_.get());
  // The same -5 gives index 6 for the background and 4 for the text, 5 + 1 against 5 - 1, so the
  // two conversions are not interchangeable.
  EXPECT_EQ(item.Look().GetBkColorIndex(), 6);
  EXPECT_EQ(item.Look().GetTextColorIndex(), 4);
  EXPECT_TRUE(item.Flags().IsInvalid());

  CPrintFont black;
  // Index and colour start with other values, so that the result 0 visibly replaces them: it is a
  // colour value, and the index goes to -1.
  black.Look().SetBkColorIndex(3);
  black.Look().SetTextColorIndex(3);
  black.GetCharFormat().crTextColor = 0x123456;
  black.Look().SetBkColorFunction(Entry("null@ONGETBKCOLOR"));
  black.Look().SetTextColorFunction(Entry("null@ONGETFGCOLOR"));
  black.CalcColor(program_.get());
  EXPECT_EQ(black.Look().GetBkColorIndex(), -1);
  EXPECT_EQ(black.Look().GetBkColor(), 0u);
  EXPECT_EQ(black.Look().GetTextColorIndex(), -1);
  EXPECT_EQ(black.GetCharFormat().crTextColor, 0u);

  // Indexes beyond the system-colour table fall back to the item's own colours.
  CPrintFont outside;
  outside.Look().SetBkColorFunction(Entry("aus@ONGETBKCOLOR"));
  outside.Look().SetTextColorFunction(Entry("aus@ONGETFGCOLOR"));
  outside.CalcColor(program_.get());
  EXPECT_EQ(outside.Look().GetBkColorIndex(), -1);
  EXPECT_EQ(outside.Look().GetBkColor(), 0xFFFFFFu);
  EXPECT_EQ(outside.Look().GetTextColorIndex(), -1);

  CPrintFont noProgram;
  noProgram.Look().SetBkColorFunction(Entry("kd@ONGETBKCOLOR"));
  // Without a program the bound entry cannot run; the background index stays at -1 and the item is
  // not marked invalid.
  noProgram.CalcColor(nullptr);
  EXPECT_EQ(noProgram.Look().GetBkColorIndex(), -1);
  EXPECT_FALSE(noProgram.Flags().IsInvalid());
}

TEST_F(PrintItemEval, VisibilityByFunctionFlagsAndMode) {
  CPrintItem item;
  item.Access().SetInvisibleFunction(Entry("kd@ISINVISIBLE"));
  EXPECT_TRUE(item.IsVisible(program_.get()));  // without flag 2 the function does not run
  EXPECT_FALSE(item.Flags().IsInvalid());
  item.Flags().SetFlag(kItemConditionallyInvisible);
  EXPECT_FALSE(item.IsVisible(program_.get()));
  EXPECT_TRUE(item.Flags().IsInvalid());

  CPrintItem plain;
  // The shown value counts when there is no program: 0 hides the item for a null program but not
  // for a running one.
  plain.Access().SetShown(0);
  EXPECT_TRUE(plain.IsVisible(program_.get()));
  EXPECT_FALSE(plain.IsVisible(nullptr));
  plain.Access().SetShown(1);
  plain.Flags().SetFlag(kItemSwitchedOff);
  EXPECT_TRUE(plain.IsVisible(nullptr));
  // kItemSwitchedOff had no effect at run time but hides the item in designer mode, where
  // kItemShowSwitchedOff overrides it; the scope lasts to the end of the test.
  DesignerFlagScope designer(true);
  EXPECT_FALSE(plain.IsVisible(nullptr));
  plain.Flags().SetFlag(kItemShowSwitchedOff);
  EXPECT_TRUE(plain.IsVisible(nullptr));
}

TEST(PrintItemAccess, EditAndDisplayByLevel) {
  CPrintItem item;
  item.Access().SetChangeLevel(5);
  item.Access().SetDisplayLevel(2);
  // -1 passes the level check, so the missing kItemEditable flag is what refuses here. Other
  // levels must reach the item's own: 3 is below 5, 5 is enough; for display 2 is enough and 1 is
  // not. kItemInvisible refuses even -1.
  EXPECT_FALSE(item.IsEdit(-1));
  item.Flags().SetFlag(kItemEditable);
  EXPECT_TRUE(item.IsEdit(-1));
  EXPECT_FALSE(item.IsEdit(3));
  EXPECT_TRUE(item.IsEdit(5));
  EXPECT_TRUE(item.IsDisplay(2));
  EXPECT_FALSE(item.IsDisplay(1));
  item.Flags().SetFlag(kItemInvisible);
  EXPECT_FALSE(item.IsDisplay(-1));
}

TEST_F(PrintItemEval, DataItemsTakeTheLinkedValueAndTellTheirControl) {
  OwnedField field;
  field.SetLaTy(6, 6);
  field.Alloc();
  field.Copy("Meier");
  CPrintData item;
  item.GetValue().SetLaTy(6, 6);
  item.GetValue().Alloc();
  item.Binding().SetLinkedField(&field);
  item.CalcFormat(program_.get());
  EXPECT_EQ(item.GetText(), "Meier");

  RecordingControl control;
  // The control is bound after the first evaluation, so the count of 1 comes from UpdateFromDB
  // alone, which fetches the field's new text and tells the control.
  item.Link().SetBoundControl(&control);
  field.Copy("Huber");
  item.UpdateFromDB();
  EXPECT_EQ(item.GetText(), "Huber");
  EXPECT_EQ(control.valueChanges, 1);

  EXPECT_TRUE(item.IsEditEnabled(program_.get()));
  // The function answers whether editing is barred: 1 refuses, 0 allows, and this item could be
  // edited before it had one. Designer mode refuses even after a 0.
  item.Link().SetNoEditFunction(Entry("kd@ISNOEDIT"));
  EXPECT_FALSE(item.IsEditEnabled(program_.get()));
  item.Link().SetNoEditFunction(Entry("ok@ISNOEDIT"));
  EXPECT_TRUE(item.IsEditEnabled(program_.get()));
  DesignerFlagScope designer(true);
  EXPECT_FALSE(item.IsEditEnabled(program_.get()));
}

TEST_F(PrintItemEval, ButtonsShowCaptionOrValueAndAnswerClicks) {
  OwnedField field;
  field.SetLaTy(1, 5);
  field.Alloc();
  field.Copy("1");
  CPrintButton button;
  button.GetValue().SetLaTy(1, 5);
  button.GetValue().Alloc();
  button.Binding().SetLinkedField(&field);
  button.Options().SetCaption("Speichern");
  button.CalcFormat(program_.get());
  // A button in its first style shows the caption and not the linked value; as a check box the
  // same item shows the value.
  EXPECT_EQ(button.GetText(), "Speichern");
  button.Options().SetStyle(kButtonCheckBox);
  button.CalcFormat(program_.get());
  EXPECT_EQ(button.GetText(), "J");  // a yes/no value shows as "J" or "N"

  EXPECT_EQ(button.OnClicked(program_.get()), 0);
  button.Options().SetClickFunction(Entry("kn@ONCLICKED"));
  // A click needs both an entry and a program; if either is absent the answer is 0, otherwise it
  // is the script's return value, here 42, and the item is marked invalid.
  EXPECT_EQ(button.OnClicked(nullptr), 0);
  EXPECT_EQ(button.OnClicked(program_.get()), 42);
  EXPECT_TRUE(button.Flags().IsInvalid());
}

TEST(PrintEditPlausibility, OwnRangeThenTheFieldsRange) {
  OwnedField field;
  field.SetLaTy(5, 0);
  field.Alloc();
  // The range is written as minimum, backslash, maximum.
  field.Texts().SetPl("1\\100");
  CPrintEdit edit;
  EXPECT_EQ(edit.PlCheck(), 0);  // not linked to a field
  edit.Binding().SetLinkedField(&field);
  edit.Range().SetMin("1");
  edit.Range().SetMax("500");
  field.Copy("  200");
  // 200 lies in 1 to 500 but not in 1 to 100. 50 passes both, until the item's own maximum falls
  // to 20. GetPlText gives the item's own range first and the field's once both limits are empty.
  EXPECT_EQ(edit.PlCheck(), -1);  // inside its own range, outside the field's
  field.Copy("   50");
  EXPECT_EQ(edit.PlCheck(), 0);
  edit.Range().SetMax("20");
  EXPECT_EQ(edit.PlCheck(), -1);
  EXPECT_EQ(edit.GetPlText(), "1\\20");
  edit.Range().SetMin("");
  edit.Range().SetMax("");
  EXPECT_EQ(edit.GetPlText(), "1\\100");
  CPrintEdit unlinked;
  EXPECT_EQ(unlinked.GetPlText(), "");
}

TEST_F(PrintItemEval, FormattedTextTakesItsFunctionsText) {
  CPrintTextEx text;
  text.SetText("alt");
  text.CalcFormat(program_.get());
  EXPECT_EQ(text.GetText(), "alt");
  text.SetTextFunction(Entry("tx@ONTEXT"));
  text.CalcFormat(program_.get());
  EXPECT_EQ(text.GetText(), "Hallo");
  EXPECT_TRUE(text.Flags().IsInvalid());
}

// A decoder that makes a 2 x 1 picture of any bytes.
class TinyDecoder final : public PictureDecoder {
 public:
  // The constructor installs this decoder and keeps the one before, the destructor puts that one
  // back, so nested decoders have to end in reverse order of their start.
  TinyDecoder() : previous_(SetPictureDecoder(this)) {}
  ~TinyDecoder() override { SetPictureDecoder(previous_); }
  PictureStatus Decode(std::span<const std::uint8_t> /*bytes*/, DecodedPicture& picture) override {
    picture.width = 2;
    picture.height = 1;
    picture.pixels = {0, 0};
    // In hundredths of a millimetre, 2540 to the inch: 1 by 0.5 inch, which the test below sees as
    // 96 by 48 pixels.
    picture.himetric = {2540, 1270};
    return PictureStatus::kLoaded;
  }

 private:
  PictureDecoder* previous_;
};

TEST_F(PrintItemEval, PictureNameFunctionReplacesOnlyAChangedName) {
  TinyDecoder decoder;
  CPrintBitmap item;
  item.SetFileName("alt.bmp");
  item.SetNameFunction(Entry("bild@BITMAPNAME"));
  const std::uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(item.Load(bytes));
  // The script's logo.bmp differs from alt.bmp, so the name is replaced and the picture loaded
  // under the old name is dropped.
  item.CalcFormat(program_.get());
  EXPECT_EQ(item.GetFileName(), "logo.bmp");
  EXPECT_EQ(item.GetPicture(), nullptr);
  EXPECT_FALSE(item.IsLoaded());

  ASSERT_TRUE(item.Load(bytes));
  const DecodedPicture* picture = item.GetPicture();
  item.Flags().Validate();
  item.Calculate(program_.get());
  EXPECT_EQ(item.GetPicture(), picture);  // the same name: not reloaded
  EXPECT_EQ(item.GetImageSize(), (CSize{96, 48}));
  CPrintBitmap copy(item);
  EXPECT_EQ(copy.GetPicture(), picture);  // shared by the copy
}

TEST(PrintBitmapLoad, AMissingPictureIsReportedOnceAndStaysUnloaded) {
  ScriptedMessageBoxes boxes;
  CPrintBitmap item;
  item.SetFileName("/nicht/da/x.bmp");
  EXPECT_EQ(item.LoadBitmapFile(), 0);
  // Loaded here means that the attempt was made; whether there is a picture is told by GetPicture,
  // which is null after the failure.
  EXPECT_TRUE(item.IsLoaded());  // drawing does not try again
  EXPECT_TRUE(item.GetSecondSwitch());
  EXPECT_EQ(item.GetPicture(), nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Kann Bitmapdatei /nicht/da/x.bmp nicht laden");
  EXPECT_EQ(boxes.shown()[0].style, kMbIconInformation);

  // Without a file name nothing is tried: no box, and the mark stays off.
  CPrintBitmap unnamed;
  EXPECT_EQ(unnamed.LoadBitmapFile(), 0);
  EXPECT_FALSE(unnamed.IsLoaded());
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST(PrintItemSymbols, ReplaceSymbolTakesATwoCharacterPrefix) {
  struct Case {
    const char* text;
    const char* prefix;
    const char* result;
  };
  // The prefix must be exactly two characters and the text longer than two; then the first two
  // characters are exchanged whatever they were, as abc and xy give xyc.
  const Case cases[] = {
      {"kdname", "lf", "lfname"}, {"kd", "lf", "kd"},         {"kdname", "l", "kdname"},
      {"kdname", "lfx", "kdname"}, {"abc", "xy", "xyc"},      {"", "lf", ""},
  };
  for (const Case& c : cases) {
    CString text = c.text;
    ReplaceItemSymbol(text, c.prefix);
    EXPECT_EQ(text, c.result) << c.text << " " << c.prefix;
  }
  CPrintData data;
  data.Binding().SetReference("kdname");
  // Unlike ReplaceItemSymbol, this compares first: kdname does not start with ab and stays, with
  // kd it becomes lfname.
  data.ChangeAppSymbol("ab", "lf");
  EXPECT_EQ(data.Binding().GetReference(), "kdname");
  data.ChangeAppSymbol("kd", "lf");
  EXPECT_EQ(data.Binding().GetReference(), "lfname");
}

TEST(PrintItemSearch, EachTextIsFoundOnlyWithItsFlag) {
  CPrintData data;
  data.Binding().SetReference("kdname");
  data.Binding().SetDataScript("umsatz * 2");
  EXPECT_FALSE(data.SearchData(CSearchDoc(kSearchFormulas, "kdname")));
  EXPECT_TRUE(data.SearchData(CSearchDoc(kSearchReferences, "kdname")));
  EXPECT_FALSE(data.SearchData(CSearchDoc(kSearchReferences, "umsatz")));
  EXPECT_TRUE(data.SearchData(CSearchDoc(kSearchFormulas, "umsatz")));

  CPrintButton button;
  button.Options().SetClickScript("drucken()");
  EXPECT_TRUE(button.SearchData(CSearchDoc(kSearchFormulas, "drucken")));
  EXPECT_FALSE(button.SearchData(CSearchDoc(kSearchTexts, "drucken")));

  CInfoField column;
  column.SetText("Umsatz");
  // Upper and lower case do not matter here, and zzitem below shows that part of a text is enough.
  EXPECT_TRUE(column.SearchData(CSearchDoc(kSearchTexts, "umsatz")));
  EXPECT_FALSE(column.SearchData(CSearchDoc(kSearchReferences, "umsatz")));

  CPrintItem item;
  item.SetSymbol("zzitem1");
  item.Access().SetConditionText("kdnr > 5");
  EXPECT_TRUE(item.SearchData(CSearchDoc(kSearchSymbols, "zzitem")));
  EXPECT_TRUE(item.SearchData(CSearchDoc(kSearchConditions, "kdnr")));
  // Flags can be joined, but a condition text belongs to neither of these two.
  EXPECT_FALSE(item.SearchData(CSearchDoc(kSearchFormulas | kSearchTexts, "kdnr")));
}

TEST(PrintItemCopies, ConversionsSetTheirControlTypesAndOwnTheirValues) {
  CPrintData data;
  data.GetValue().SetLaTy(4, 6);
  std::memcpy(data.GetValue().Alloc(), "abcd", 5);
  // The item is linked to its own value. A copy must link to its own buffer as well, or it would
  // go on pointing into the original; both the conversion and the assignment are checked for this.
  data.Binding().SetLinkedField(&data.GetValue());
  data.Binding().SetReference("kdnr");
  RecordingControl control;
  data.Link().SetBoundControl(&control);

  CPrintEdit edit(data);
  EXPECT_EQ(edit.GetControlType(), CPrintItem::kEdit);
  EXPECT_EQ(edit.Look().GetBkColor(), qvtdraw::GetSysColor(qvtdraw::kColorMenu));
  EXPECT_EQ(edit.Binding().GetReference(), "kdnr");
  // A converted copy starts without a control, while the plain assignment to target below takes
  // the pointer over.
  EXPECT_EQ(edit.Link().GetBoundControl(), nullptr);
  ASSERT_NE(edit.GetValue().GetData(), nullptr);
  EXPECT_NE(edit.GetValue().GetData(), data.GetValue().GetData());
  EXPECT_STREQ(edit.GetValue().GetData(), "abcd");
  EXPECT_EQ(edit.Binding().GetLinkedField(), &edit.GetValue());

  CPrintBarcode barcode(data);
  // A barcode keeps the type kData of its source, where the other conversions checked here set a
  // type of their own.
  EXPECT_EQ(barcode.GetControlType(), CPrintItem::kData);
  CPrintButton button(data);
  EXPECT_EQ(button.GetControlType(), CPrintItem::kButton);
  EXPECT_EQ(button.Look().GetBkColor(), qvtdraw::GetSysColor(qvtdraw::kColorBtnFace));
  EXPECT_EQ(CPrintComboBox(data).GetControlType(), CPrintItem::kComboBox);
  EXPECT_EQ(CPrintDateBox(data).GetControlType(), CPrintItem::kDateBox);
  EXPECT_EQ(CPrintInfoBox(data).GetControlType(), CPrintItem::kInfoBox);
  EXPECT_EQ(CPrintControl(data).GetControlType(), CPrintItem::kControl);

  CPrintEdit assigned;
  assigned = edit;
  assigned.Link().SetBoundControl(nullptr);
  CPrintData target;
  target = data;
  EXPECT_EQ(target.Link().GetBoundControl(), &control);
  EXPECT_NE(target.GetValue().GetData(), data.GetValue().GetData());
  EXPECT_EQ(target.Binding().GetLinkedField(), &target.GetValue());

  CPrintEdit sameClass(edit);
  EXPECT_EQ(sameClass.GetControlType(), CPrintItem::kEdit);
}

TEST(PrintItemCopies, ItemCopyLeavesPageTextAndMarksBehind) {
  CPrintItem item;
  item.SetSymbol("kd");
  item.Access().SetPageText("Seite");
  item.Access().SetConditionText("x");
  // 7 is never run; it just has to differ from 0, the value of no entry.
  item.Access().SetInvisibleFunction(7);
  item.Flags().Invalidate();
  CPrintItem copy(item);
  EXPECT_EQ(copy.GetSymbol(), "kd");
  EXPECT_EQ(copy.Access().GetConditionText(), "x");
  EXPECT_EQ(copy.Access().GetPageText(), "");
  EXPECT_EQ(copy.Access().GetInvisibleFunction(), 0u);
  EXPECT_FALSE(copy.Flags().IsInvalid());
  CPrintItem assigned;
  // Assignment takes the page text and the invalid mark along, which the copy constructor leaves
  // behind, so the two are not interchangeable.
  assigned = item;
  EXPECT_EQ(assigned.Access().GetPageText(), "Seite");
  EXPECT_TRUE(assigned.Flags().IsInvalid());
}

}  // namespace

namespace {

TEST(PrintInfoField, FormatRewritesNumbersAndYesNoValues) {
  struct Case {
    std::int32_t length;
    std::int32_t type;
    const char* value;
    const char* shown;
  };
  // A value of length 6 and type 2 is filled up to six characters with two decimals; type 5 shows
  // 1 and 0 as J and N, and the value of type 6 stays as it is.
  const Case cases[] = {
      {6, 2, "3.5", "  3.50"},
      {1, 5, "1", "J"},
      {1, 5, "0", "N"},
      {5, 6, "abc", "abc"},
  };
  for (const Case& c : cases) {
    OwnedField field;
    field.SetLaTy(c.length, c.type);
    field.Alloc();
    field.Copy(c.value);
    CInfoField column;
    column.GetValue().SetLaTy(c.length, c.type);
    column.GetValue().Alloc();
    column.Binding().SetLinkedField(&field);
    column.CalcFormat(nullptr);
    EXPECT_STREQ(column.GetValue().GetData(), c.shown) << c.value;
  }
}

}  // namespace
