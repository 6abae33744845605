// Filled items of every class: each member set to a value the loading must bring back.
#include "Qvtappl/tests/print_item_fixture.h"

#include <filesystem>

#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_shapes.h"
#include "testsupport/source_path.h"

namespace appltest {

namespace {

// Sets the members every item class shares. The fillers are chained: FillEdit calls FillData,
// which calls FillFont, which calls this one, so a value changed here shows up in the stored form
// of every row. The golden files hold these values, so they must be rewritten after such a change.
void FillItem(CPrintItem& item) {
  item.Frame().SetRect({10, 20, 300, 400});
  item.SetSymbol("kdname");
  item.Flags().SetFlag(kItemEditable | kItemConditionallyInvisible);
  item.Access().SetInvisibleText("kdart = 2");
  item.Access().SetDisplayLevel(3);
  item.Access().SetChangeLevel(5);
  item.Access().SetConditionText("kdnr > 0");
  item.Access().SetPageText("Seite");
}

void FillFont(CPrintFont& item) {
  FillItem(item);
  CCharFormat& format = item.GetCharFormat();
  // The mask names the members of the format that count as set, here size and face. The height is
  // in twips, so 200 is 10 points.
  format.dwMask = CFM_SIZE | CFM_FACE;
  format.yHeight = 200;
  format.SetFaceName("Arial");
  item.Look().SetTextAlign(2);
  item.Look().SetBkColor(0x00C0FF);
  item.Look().SetBkColorIndex(4);
  item.Look().SetTextColorIndex(7);
  item.SetText("Kunde");
  // Different numbers with different signs, so a swapped pair or a lost sign changes the stored
  // form.
  item.Look().SetTextOffset(3, -4);
  // FontRevisionOneLoadsWithEmptyColourTexts spells out this text and the next one, with their
  // lengths 2 and 10, so a change here must be made there too.
  item.Look().SetBkColorText("-5");
  item.Look().SetTextColorText("RGB(1,2,3)");
}

void FillData(CPrintData& item) {
  FillFont(item);
  item.Binding().SetReference("kdnr");
  item.Binding().SetDataScript("kdnr + 1");
  item.GetValue().SetLaTy(8, 0);
  item.Settings().SetFormatFlags(kFormatThousands | kFormatPrintZero);
  item.Help().SetHelpId(77);
  item.Help().SetHtmlHelpId("kunde.htm");
  item.Settings().SetSumTarget("summe");
  item.Binding().SetTypeName("NUMMER");
  item.Settings().SetFunctionField("kdbez");
}

void FillEdit(CPrintEdit& item) {
  FillData(item);
  item.Range().SetMin("1");
  item.Range().SetMax("99");
  item.Range().SetThirdText("drei");
}

// Pairs a class name with a maker. The filler is copied into the lambda because the maker runs
// long after Row has returned. It may take a base of T by reference, which is how FillFont serves
// CPrintText as well. Each call of the maker builds and fills a new object that the caller owns.
template <typename T, typename Fill>
FilledItem Row(const char* name, Fill fill) {
  return {name, [fill] {
            auto item = std::make_unique<T>();
            fill(*item);
            return std::unique_ptr<CPrintItem>(std::move(item));
          }};
}

}  // namespace

// The rows are built on the first call and live until the program ends, so callers may keep the
// reference. The names have two uses: they are the stems of the golden file names, and the store
// test compares them to find the classes without a factory. A new row therefore needs its golden
// files as well.
const std::vector<FilledItem>& FilledItems() {
  static const std::vector<FilledItem> rows = {
      Row<CPrintItem>("CPrintItem", FillItem),
      Row<CPrintFont>("CPrintFont", FillFont),
      Row<CPrintText>("CPrintText", FillFont),
      Row<CPrintTextEx>("CPrintTextEx",
                        [](CPrintTextEx& item) {
                          FillFont(item);
                          item.SetAngle(90);
                          item.SetLineSpacing(1.5);
                          item.SetTextOptions(kTextWordWrap | kTextJustify);
                          // The text itself contains quotation marks, so the stored form has to
                          // carry them too.
                          item.SetTextScript("\"Hallo\"");
                        }),
      Row<CPrintData>("CPrintData", FillData),
      Row<CPrintBarcode>("CPrintBarcode",
                         [](CPrintBarcode& item) {
                           FillData(item);
                           item.GetBarcode().SetBarcodeTyp(5);
                           item.GetBarcode().SetModul(12);
                           item.SetBarcodeText("4711");
                         }),
      Row<CPrintControl>("CPrintControl", FillData),
      Row<CPrintEdit>("CPrintEdit", FillEdit),
      Row<CPrintComboBox>("CPrintComboBox",
                          [](CPrintComboBox& item) {
                            FillEdit(item);
                            // The two settings differ, so a layout that swaps them no longer
                            // matches.
                            item.Options().SetFirstSetting(1);
                            item.Options().SetSecondSetting(2);
                            item.Options().SetSelectScript("wahl()");
                            item.Options().SetFillScript("liste()");
                          }),
      Row<CPrintDateBox>("CPrintDateBox", FillEdit),
      Row<CPrintInfoBox>("CPrintInfoBox",
                         [](CPrintInfoBox& item) {
                           FillEdit(item);
                           item.Options().SetFirstText("eins");
                           item.Options().SetSecondText("zwei");
                           item.Options().SetFirstSetting(1);
                           item.Options().SetSecondSetting(2);
                           item.Options().SetSelectScript("wahl()");
                           item.Options().SetClickScript("klick()");
                         }),
      Row<CPrintButton>("CPrintButton",
                        [](CPrintButton& item) {
                          FillData(item);
                          item.Options().SetCaptionSwitch(0);
                          item.Options().SetCaption("OK");
                          item.Options().SetClickScript("klick()");
                          item.Options().SetStyle(kButtonCheckBox);
                        }),
      Row<CPrintLabel>("CPrintLabel",
                       [](CPrintLabel& item) {
                         // Starts from FillItem, as the line and the bitmap do, so no font or
                         // value members are set for it.
                         FillItem(item);
                         item.SetComment("Hinweis");
                       }),
      Row<CPrintLine>("CPrintLine",
                      [](CPrintLine& item) {
                        FillItem(item);
                        item.SetPenWidth(3);
                        item.SetColor(0xFF0000);
                        // All four coordinates differ, so no two of them can be exchanged
                        // unnoticed.
                        item.SetPoints({1, 2}, {30, 40});
                      }),
      Row<CPrintBitmap>("CPrintBitmap",
                        [](CPrintBitmap& item) {
                          FillItem(item);
                          item.SetFileName("c:\\bilder\\logo.bmp");
                          item.SetFirstSwitch(true);
                          item.SetBitmapSize({64, 32});
                          item.SetDynamicAssignment("kdbild");
                          item.SetFitFlags(kBitmapKeepProportions);
                        }),
      Row<CInfoField>("CInfoField",
                      [](CInfoField& item) {
                        FillItem(item);
                        item.Binding().SetReference("kdnr");
                        item.Binding().SetDataScript("kdnr * 2");
                        item.GetValue().SetLaTy(6, 2);
                        item.Binding().SetTypeName("BETRAG");
                        item.SetText("Nummer");
                        item.SetWidth(12);
                        item.SetAlign(1);
                      }),
  };
  return rows;
}

// Derived from the place of this source file, so the folder has to move with it. The path has no
// separator at its end; callers add one.
std::string PrintGoldenFolder() {
  return (testsupport::SourcePath(__FILE__).parent_path() / "golden" / "print_items").string();
}

}  // namespace appltest
