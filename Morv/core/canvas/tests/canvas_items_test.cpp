// The item factory and the field insertion: the kinds and mask defaults chosen for
// fields, labels split at ":" and "%" and lined up in one column, numbers right-aligned,
// field links, and the pending items of the insert commands with their placing.
#include "Morv/core/canvas/tests/canvas_fixture.h"

#include <set>

#include "Morv/core/canvas/canvas_hit.h"

#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_font.h"

namespace {

using canvastest::kCharWidth;

class CanvasItemsTest : public canvastest::CanvasFixture {};

// A closing ":" or "%" becomes the suffix, and blanks around it are dropped. An asterisk stays
// with the text even when it follows the colon: "Name:*  " gives "Name*" and ":". A label of just
// "%" has an empty text but still counts as found.
TEST_F(CanvasItemsTest, SplitLabelTable) {
  struct Case {
    const char* label;
    const char* text;
    const char* suffix;
  };
  for (const Case& c : {Case{"Kundennummer :", "Kundennummer", ":"}, Case{"Rabatt %", "Rabatt", "%"},
                        Case{"Name*:", "Name*", ":"}, Case{"Name:*  ", "Name*", ":"}, Case{"Ort", "Ort", ""},
                        Case{"", "", ""}, Case{"%", "", "%"}}) {
    const SplitLabelResult split = SplitLabel(c.label);
    EXPECT_EQ(split.text, c.text) << c.label;
    EXPECT_EQ(split.suffix, c.suffix) << c.label;
    // found has to agree with the suffix: true exactly when the expected suffix is not empty.
    EXPECT_EQ(split.found, *c.suffix != 0) << c.label;
  }
}

TEST_F(CanvasItemsTest, KindsAndMaskDefaultsOfFields) {
  auto mask = NewDoc(MorvDocKind::kMask);
  auto form = NewDoc(MorvDocKind::kForm);
  DesignCanvas& inMask = CanvasOf(*mask);
  DesignCanvas& inForm = CanvasOf(*form);

  // Kind 0 leaves the choice to the field and the document. In a mask, a field of type 8 becomes
  // an edit item with the mask's colours and the document's number format.
  auto input = inMask.NewItemOfKind(0, &Field("name", "Name", 20, 8), 0);
  ASSERT_NE(dynamic_cast<CPrintEdit*>(input.get()), nullptr);
  EXPECT_EQ(input->GetControlType(), CPrintItem::kEdit);
  EXPECT_EQ(static_cast<CPrintEdit&>(*input).Look().GetBkColorIndex(), 5);
  EXPECT_EQ(static_cast<CPrintEdit&>(*input).Look().GetTextColorIndex(), 18);
  EXPECT_TRUE(input->Flags().Is(kItemEditable));
  EXPECT_EQ(static_cast<CPrintEdit&>(*input).Settings().GetFormatFlags(), mask->GetNumberFormat());

  // A field that may not be edited still becomes an edit item; only the kItemEditable flag is
  // missing.
  auto locked = inMask.NewItemOfKind(0, &Field("nr", "Nr", 6, 0, kFieldFlagNotEditable), 0);
  EXPECT_EQ(locked->GetControlType(), CPrintItem::kEdit);
  EXPECT_FALSE(locked->Flags().Is(kItemEditable));

  // One field, two results: type 5 is a check box in a mask, but a plain data item in a form,
  // where nothing can be ticked.
  DField& yesNo = Field("aktiv", "Aktiv", 1, 5);
  auto box = inMask.NewItemOfKind(0, &yesNo, 0);
  ASSERT_NE(dynamic_cast<CPrintButton*>(box.get()), nullptr);
  EXPECT_EQ(static_cast<CPrintButton&>(*box).Options().GetStyle(), kButtonCheckBox);
  EXPECT_EQ(inForm.NewItemOfKind(0, &yesNo, 0)->GetControlType(), CPrintItem::kData);
  EXPECT_EQ(inForm.NewItemOfKind(0, &Field("name", "Name", 20, 8), 0)->GetControlType(), CPrintItem::kData);

  // The escaped string is 1\25. The number behind the backslash becomes the info box's first
  // setting, 25; the second comes out as 10.
  auto list = inMask.NewItemOfKind(0, &Field("art", "Art", 4, 8, 0, "1\\25"), kRequestInfoList);
  auto* infoBox = dynamic_cast<CPrintInfoBox*>(list.get());
  ASSERT_NE(infoBox, nullptr);
  EXPECT_EQ(infoBox->Options().GetFirstSetting(), 25);
  EXPECT_EQ(infoBox->Options().GetSecondSetting(), 10);

  // A hidden field gets a plain data item even in a mask, where the same type would otherwise give
  // an edit item.
  EXPECT_EQ(inMask.NewItemOfKind(0, &Field("h", "Verdeckt", 4, 8, kFieldFlagHidden), 0)->GetControlType(),
            CPrintItem::kData);
  // Kinds that the factory does not make give null instead of throwing, so callers have to test
  // the result.
  for (const std::int32_t kind : {6, 7, 13, -1}) EXPECT_EQ(inMask.NewItemOfKind(kind, nullptr, 0), nullptr) << kind;
  // The same text kind has background 15 in a mask and -1 in a form.
  EXPECT_EQ(static_cast<CPrintText&>(*inMask.NewItemOfKind(3, nullptr, 0)).Look().GetBkColorIndex(), 15);
  EXPECT_EQ(static_cast<CPrintText&>(*inForm.NewItemOfKind(3, nullptr, 0)).Look().GetBkColorIndex(), -1);
}

TEST_F(CanvasItemsTest, FieldLabelsAndItemsLineUpInColumns) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  canvas.NewGroup(kGroupFree);
  // Column 2 starts at x = 100, which is the kCharWidth expected for the labels below.
  canvas.Locate(2, 1);
  const char* labels[] = {"Name :", "Ort :", "Postleitzahl :"};
  const char* symbols[] = {"name", "ort", "plz"};
  std::vector<CPrintData*> items;
  for (int i = 0; i < 3; ++i) items.push_back(canvas.InsertField(Field(symbols[i], labels[i], 10, 8), 0));
  // Each of the three fields adds a label, a suffix and a data item in this order, so field i has
  // its label at 3 * i and its suffix at 3 * i + 1.
  ASSERT_EQ(canvas.CurrentGroup()->GetItemList().size(), 9u);
  const auto& all = canvas.CurrentGroup()->GetItemList();
  std::int32_t widestLabel = 0;
  // The suffix column depends on the widest label of all three. A wider label that comes in later
  // must therefore also move the suffixes and items inserted before it.
  for (int i = 0; i < 3; ++i) widestLabel = std::max(widestLabel, all[3 * i]->Frame().GetWidth());
  for (int i = 0; i < 3; ++i) {
    const CPrintItem& label = *all[3 * i];
    const CPrintItem& suffix = *all[3 * i + 1];
    EXPECT_EQ(static_cast<const CPrintText&>(suffix).GetText(), ":");
    EXPECT_EQ(label.Frame().GetLeft(), kCharWidth);
    EXPECT_EQ(suffix.Frame().GetLeft(), label.Frame().GetLeft() + widestLabel) << labels[i];
    EXPECT_EQ(items[i]->Frame().GetLeft(), suffix.Frame().GetRight()) << labels[i];
    EXPECT_EQ(items[i]->Frame().GetLeft(), items[0]->Frame().GetLeft());
    // The item's symbol is "zz" followed by the field's: "plz" gives "zzplz".
    EXPECT_EQ(items[i]->GetSymbol(), std::string("zz") + symbols[i]);
  }
  // Smaller y is lower on the page, so each field stands below the one before it.
  EXPECT_LT(items[1]->Frame().GetBottom(), items[0]->Frame().GetBottom());
  EXPECT_LT(items[2]->Frame().GetBottom(), items[1]->Frame().GetBottom());
}

TEST_F(CanvasItemsTest, NumbersOfOneColumnEndAtOneRightEdge) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  canvas.NewGroup(kGroupFree);
  canvas.Locate(1, 1);
  // Length 3 goes in before length 12. The short number's place is therefore only right if it is
  // moved when the longer one arrives.
  CPrintData* shortNumber = canvas.InsertField(Field("menge", "Menge :", 3, 0), 0);
  CPrintData* longNumber = canvas.InsertField(Field("betrag", "Betrag :", 12, 2), 0);
  // kRequestKeepPlace takes the item out of the right alignment: it shares the long number's left
  // edge, although it is a number too.
  CPrintData* kept = canvas.InsertField(Field("rabatt", "Rabatt :", 4, 0), kRequestKeepPlace);
  ASSERT_TRUE(shortNumber && longNumber && kept);
  EXPECT_LT(shortNumber->Frame().GetWidth(), longNumber->Frame().GetWidth());
  EXPECT_EQ(shortNumber->Frame().GetRight(), longNumber->Frame().GetRight());
  EXPECT_EQ(kept->Frame().GetLeft(), longNumber->Frame().GetLeft()) << "keeps its place at the column's start";
}

TEST_F(CanvasItemsTest, LabelButtonsAndContinuationRequests) {
  auto doc = NewDoc(MorvDocKind::kMask);
  DesignCanvas& canvas = CanvasOf(*doc);
  CPrintGroup& page = canvas.NewGroup(kGroupScreenPage);
  canvas.Locate(1, 1);
  CPrintData* first = canvas.InsertField(Field("plz", "PLZ :", 5, 8), kRequestLabelButton);
  ASSERT_NE(first, nullptr);
  // The list starts with the label, which the request has turned into a button; its caption is the
  // label without the colon.
  auto* button = dynamic_cast<CPrintButton*>(page.GetItemList()[0].get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Options().GetCaption(), "PLZ");
  EXPECT_EQ(button->Options().GetCaptionSwitch(), 1);
  EXPECT_NE(dynamic_cast<CPrintText*>(page.GetItemList()[1].get()), nullptr) << "the suffix stays a text";

  // A continuation goes to the right of the last data item, on its line.
  CPrintData* next = canvas.InsertField(Field("ort", "Ort", 20, 8), kRequestContinue);
  ASSERT_NE(next, nullptr);
  // Equal upper edges mean the same line.
  EXPECT_EQ(next->Frame().GetBottom(), first->Frame().GetBottom());
  EXPECT_GT(next->Frame().GetLeft(), first->Frame().GetRight());
}

TEST_F(CanvasItemsTest, SymbolsStayDistinctInABatch) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  canvas.Locate(1, 1);
  canvas.CommitText("vorher");
  {
    const SymbolBatch batch(*doc);
    // A second batch on the same document must not start the symbols over or disturb the first
    // one.
    const SymbolBatch nested(*doc);
    DField& field = Field("kunr", "Kunde :", 6, 0);
    // Inserting one field three times asks for the same symbol three times; just one item may get
    // the plain "zzkunr", as the last check says.
    for (int i = 0; i < 3; ++i) canvas.InsertField(field, 0);
    canvas.CommitText("Text");
  }
  // The batches have ended here, so this text also shows that symbols given outside a batch keep
  // clear of those given inside.
  canvas.CommitText("nachher");
  std::set<CString> symbols;
  // insert returns false in second when the symbol is already in the set, which names the first
  // duplicate.
  for (const auto& item : group.GetItemList()) EXPECT_TRUE(symbols.insert(item->GetSymbol()).second) << item->GetSymbol();
  // "vorher", three fields of three items each, "Text" and "nachher": 1 + 9 + 1 + 1 = 12.
  EXPECT_EQ(symbols.size(), 12u);
  EXPECT_EQ(symbols.count("zzkunr"), 1u);
}

TEST_F(CanvasItemsTest, HitsFindItemsBeforeGroups) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  canvas.Locate(1, 1);
  CPrintText* text = canvas.CommitText("Kunde");
  ASSERT_NE(text, nullptr);
  // One unit to the right of the left edge and one below the upper edge, thus just inside the
  // text.
  EXPECT_EQ(HitObject(*doc, {text->Frame().GetLeft() + 1, text->Frame().GetBottom() - 1}), text);
  // The point is in the group's band but far from any item. HitObject gives null there, while
  // GroupAt finds the group for the very same point.
  EXPECT_EQ(HitObject(*doc, {20000, group.GetTop() + 1}), nullptr);
  EXPECT_EQ(canvas.GroupAt({20000, group.GetTop() + 1}), &group);
  EXPECT_EQ(HandleCode(*text, {text->Frame().GetLeft(), text->Frame().GetBottom()}), 0) << "plain texts are not sized";
}

TEST_F(CanvasItemsTest, FieldsInMasksAndFieldLinks) {
  auto doc = NewDoc(MorvDocKind::kMask);
  DesignCanvas& canvas = CanvasOf(*doc);
  canvas.NewGroup(kGroupScreenPage);
  canvas.Locate(1, 1);
  // The source has to be in the document before the linked field is created, since the link is
  // entered into the source's settings.
  CPrintData* source = canvas.InsertField(Field("kunde", "Kunde :", 6, 0, kFieldLinkSource, "1\\40"), 0);
  ASSERT_NE(source, nullptr);
  DField& target = Field("kname", "Name", 20, 8, 0x4000);
  CPrintData* linked = canvas.CreateItem(target, 0);
  ASSERT_NE(linked, nullptr);
  // Creating the linked item changes the source: its function field now names the new item's
  // symbol.
  EXPECT_EQ(source->Settings().GetFunctionField(), linked->GetSymbol());
  EXPECT_NE(dynamic_cast<CPrintEdit*>(linked), nullptr);

  // A hidden field's item is invisible and leaves the insertion point.
  const CPoint before = canvas.InsertionPoint();
  CPrintData* hidden = canvas.CreateItem(Field("geheim", "Geheim", 4, 8, kFieldFlagHidden), 0);
  ASSERT_NE(hidden, nullptr);
  // The item exists and belongs to the document, but as it shows nothing it must not use up a
  // place at the insertion point.
  EXPECT_TRUE(hidden->Flags().Is(kItemInvisible));
  EXPECT_EQ(canvas.InsertionPoint(), before);

  // Without a current group, both insert calls return null and do not choose a group themselves.
  canvas.SetCurrentGroup(nullptr);
  EXPECT_EQ(canvas.InsertField(target, 0), nullptr);
  EXPECT_EQ(canvas.InsertFieldText(target), nullptr);
}

TEST_F(CanvasItemsTest, ColumnTitlesAbovePositions) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  // Title and positions are both needed: the field's item goes into the positions group, its label
  // into the title group above.
  CPrintGroup& title = canvas.NewGroup(kGroupTitle);
  CPrintGroup& positions = canvas.NewGroup(kGroupPositions);
  canvas.Locate(1, 1);
  CPrintData* item = canvas.InsertField(Field("menge", "Menge", 12, 0), 0);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(title.GetItemList().size(), 1u);
  const CPrintItem& label = *title.GetItemList().front();
  // The label takes the item's width and left edge, so the title stands exactly over its column.
  EXPECT_EQ(label.Frame().GetWidth(), item->Frame().GetWidth());
  EXPECT_EQ(label.Frame().GetLeft(), item->Frame().GetLeft());
  EXPECT_EQ(canvas.CurrentGroup(), &positions);
  // The current group stays the positions group, and the insertion point moves at least one
  // character past the item, ready for the next column.
  EXPECT_GE(canvas.InsertionPoint().x, item->Frame().GetRight() + kCharWidth);

  // Insert mode 1 alone is not enough for column titles: with a free group current, the call is
  // refused.
  canvas.NewGroup(kGroupFree).SetInsertMode(1);
  EXPECT_EQ(canvas.InsertField(Field("x", "X", 2, 8), 0), nullptr) << "neither Titel nor Positionen current";
}

TEST_F(CanvasItemsTest, InsertCommandsMakePendingItemsThatArePlacedInAGroup) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  // The group's upper edge still counts as inside it.
  const CPoint inside{500, group.GetBottom()};

  std::unique_ptr<CPrintData> page = canvas.NewPageNumber();
  // The script assigns to the item's own symbol, so the two have to change together.
  EXPECT_EQ(page->Binding().GetDataScript(), page->GetSymbol() + " = PageNumber;");
  CPrintItem* first = canvas.Place(std::move(page), inside);
  ASSERT_NE(first, nullptr);
  CPrintItem* second = canvas.Place(canvas.NewPageNumber(), inside);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first->GetSymbol(), second->GetSymbol());
  // Both page numbers are placed at one point but need different symbols. The script must name the
  // symbol the second item ends up with, or it would assign to the first item.
  EXPECT_EQ(static_cast<CPrintData*>(second)->Binding().GetDataScript(), second->GetSymbol() + " = PageNumber;");
  EXPECT_EQ(first->Frame().GetLeft(), 500);

  std::unique_ptr<CPrintData> date = canvas.NewDateField();
  EXPECT_EQ(date->Binding().GetDataScript(), date->GetSymbol() + " = STIMEF(SYSTIME(),\"%d.%m.%Y\");");
  // The date item's value is of type 10, to go with the formatted date that its script assigns.
  EXPECT_EQ(date->GetValue().GetTy(), 10);

  auto* source = static_cast<CPrintData*>(first);
  // The source is passed as well, because the sum item refers to it: it stores the source's symbol
  // as its sum target and builds its own from it, for example "zzx" to "zzxsum".
  CPrintItem* sum = canvas.Place(canvas.NewSumField(*source), inside, source);
  ASSERT_NE(sum, nullptr);
  EXPECT_TRUE(sum->Flags().Is(kItemSumField));
  EXPECT_EQ(static_cast<CPrintData*>(sum)->Settings().GetSumTarget(), source->GetSymbol());
  EXPECT_EQ(sum->GetSymbol(), source->GetSymbol() + "sum");

  const std::size_t count = group.GetItemList().size();
  // 100000 units below the end group's lower edge there is no group to take the item. Place
  // returns null and the current group's list keeps its length.
  EXPECT_EQ(canvas.Place(canvas.NewDateField(), {500, doc->GetGroups().back()->GetTop() - 100000}), nullptr);
  EXPECT_EQ(group.GetItemList().size(), count);
}

TEST_F(CanvasItemsTest, CommandItemsTakeTheDefaultsUntilASheetConfirmsNewOnes) {
  auto doc = NewDoc(MorvDocKind::kMask);
  DesignCanvas& canvas = CanvasOf(*doc);
  std::unique_ptr<CPrintItem> first = canvas.NewCommandItem(CPrintItem::kEdit);
  ASSERT_NE(first, nullptr);
  // Length 8 and type 8 are the defaults before anything has been confirmed.
  EXPECT_EQ(first->IsCPrintData()->GetValue().GetLa(), 8);
  EXPECT_EQ(first->IsCPrintData()->GetValue().GetTy(), 8);
  EXPECT_TRUE(first->Flags().Is(kItemEditable));
  // A cancelled sheet confirms nothing; an OK keeps the item's length and type.
  first->IsCPrintData()->GetValue().SetLaTy(12, 2);
  // Changing the first item to length 12 and type 2 has not touched the canvas's defaults: the
  // next item still has length 8.
  EXPECT_EQ(canvas.NewCommandItem(CPrintItem::kData)->IsCPrintData()->GetValue().GetLa(), 8);
  // Only this call takes over length and type. They then hold for other kinds too: the values come
  // from an edit item and appear in a combo box.
  canvas.KeepDefaults(*first->IsCPrintData());
  std::unique_ptr<CPrintItem> next = canvas.NewCommandItem(CPrintItem::kComboBox);
  EXPECT_EQ(next->IsCPrintData()->GetValue().GetLa(), 12);
  EXPECT_EQ(next->IsCPrintData()->GetValue().GetTy(), 2);

  std::unique_ptr<CPrintItem> formatted = canvas.NewCommandItem(kKindTextEx);
  ASSERT_NE(formatted, nullptr);
  // A formatted text has a size from the start, before any content is given to it.
  EXPECT_GT(formatted->Frame().GetWidth(), 0);
  EXPECT_GT(formatted->Frame().GetHeight(), 0);
  EXPECT_EQ(static_cast<CPrintTextEx&>(*formatted).Look().GetBkColorIndex(), 15);
  EXPECT_EQ(canvas.NewCommandItem(6), nullptr);
}

TEST_F(CanvasItemsTest, SelectAllTakesTheGroupThenTheDocument) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  canvas.NewGroup(kGroupFormHead);
  canvas.Locate(1, 1);
  canvas.CommitText("Kopf");
  canvas.NewGroup(kGroupFree);
  canvas.Locate(1, 1);
  canvas.CommitText("a");
  canvas.CommitText("b");
  // The last group made is the current one, so the first call selects its two texts and leaves the
  // heading's text out.
  canvas.SelectAll();
  EXPECT_EQ(canvas.Selection().size(), 2u);
  // With the whole group already selected, a second call widens the selection to all three texts
  // of the document; a third goes back to the group's two.
  canvas.SelectAll();
  EXPECT_EQ(canvas.Selection().size(), 3u);
  // The selected state is also kept in the item's frame, and it must agree with the canvas's list.
  EXPECT_EQ(canvas.Selection()[0]->Frame().IsSelected(), 1);
  canvas.SelectAll();
  EXPECT_EQ(canvas.Selection().size(), 2u);
}

TEST_F(CanvasItemsTest, PicturesFromTheProjectFolderKeepARelativeName) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  // The project file's folder, c:\projekt\, is cut from the front of the picture's path. Upper and
  // lower case do not matter in the comparison, but the rest of the name keeps its own spelling.
  EXPECT_EQ(canvas.NewPicture("C:\\Projekt\\Bilder\\Logo.bmp", "c:\\projekt\\demo.prj")->GetFileName(),
            "Bilder\\Logo.bmp");
  // A picture outside the project's folder keeps its full path.
  EXPECT_EQ(canvas.NewPicture("D:\\Andere\\Logo.bmp", "c:\\projekt\\demo.prj")->GetFileName(), "D:\\Andere\\Logo.bmp");
}

}  // namespace
