// The library's static objects that other parts use while documents load, set up in one
// object so that their order does not depend on the order in which files initialise:
// the field-storage lock, the factories of fields and field extensions, the EAN tables,
// the factories of rule items, print groups and form items, the font cache and the
// factories of update rule items; members come up in declaration order
// and go in the reverse order when the library unloads. The lock, the tables and the
// cache are made on first use anyway; touching them here makes them before any thread
// can race for them.
#include "Qvtappl/library/stored_classes.h"

#include "Qvtappl/drawing/map_cfont.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_extension.h"
#include "Qvtappl/fields/field_lock.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/barcode.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/rules/bu_items.h"
#include "Qvtappl/rules/up_items.h"
#include "Qvtcom/store/dynamic_factory.h"

namespace {

struct FieldLockAtLoad {
  FieldLockAtLoad() { (void)FieldStorageLock(); }
};

struct EanTablesAtLoad {
  // The EAN tables are built on the first pattern of an EAN code. Nothing may escape
  // while the library loads.
  EanTablesAtLoad() {
    try {
      CBarcode barcode;
      barcode.SetBarcodeTyp(0);
      barcode.SetText("0000000");
      (void)barcode.Pattern();
    } catch (...) {
      // The tables are then built on first use.
    }
  }
};

struct FontCacheAtLoad {
  FontCacheAtLoad() { (void)MapCFontCount(); }
};

// Registration order: each factory joins the registry when its member is constructed.
struct LibraryStatics {
  FieldLockAtLoad fieldLock;
  dynamic::factory<DField> field;                        // 1
  dynamic::factory<StringExtension> stringExtension;     // 2
  dynamic::factory<VerweisExtension> verweisExtension;   // 3
  dynamic::factory<JobExtension> jobExtension;           // 4
  EanTablesAtLoad eanTables;
  dynamic::factory<CBUItem> buItem;                      // 5
  dynamic::factory<CBUGroup> buGroup;                    // 6
  dynamic::factory<CBUData> buData;                      // 7
  dynamic::factory<CBULabel> buLabel;                    // 8
  dynamic::factory<CPSData> psData;                      // 9
  dynamic::factory<CPSGroup> psGroup;                    // 10
  dynamic::factory<CPrintGroup> printGroup;              // 11
  dynamic::factory<CPrintText> printText;                // 12
  dynamic::factory<CPrintData> printData;                // 13
  dynamic::factory<CPrintLine> printLine;                // 14
  dynamic::factory<CPrintBitmap> printBitmap;            // 15
  dynamic::factory<CPrintEdit> printEdit;                // 16
  dynamic::factory<CPrintComboBox> printComboBox;        // 17
  dynamic::factory<CPrintLabel> printLabel;              // 18
  dynamic::factory<CInfoField> infoField;                // 19
  dynamic::factory<CPrintControl> printControl;          // 20
  dynamic::factory<CPrintButton> printButton;            // 21
  dynamic::factory<CPrintInfoBox> printInfoBox;          // 22
  dynamic::factory<CPrintDateBox> printDateBox;          // 23
  dynamic::factory<CPrintBarcode> printBarcode;          // 24
  dynamic::factory<CPrintTextEx> printTextEx;            // 25
  FontCacheAtLoad fontCache;
  dynamic::factory<CUPItem> upItem;                      // 26
  dynamic::factory<CUPGroup> upGroup;                    // 27
  dynamic::factory<CUPData> upData;                      // 28
  dynamic::factory<CUPLabel> upLabel;                    // 29
};

LibraryStatics libraryStatics;

// The names in the order of LibraryStatics' factories.
constexpr const char* kRegisteredNames[] = {
    DField::kStoredName,         StringExtension::kStoredName, VerweisExtension::kStoredName,
    JobExtension::kStoredName,   CBUItem::kStoredName,         CBUGroup::kStoredName,
    CBUData::kStoredName,        CBULabel::kStoredName,        CPSData::kStoredName,
    CPSGroup::kStoredName,       CPrintGroup::kStoredName,     CPrintText::kStoredName,      CPrintData::kStoredName,
    CPrintLine::kStoredName,     CPrintBitmap::kStoredName,    CPrintEdit::kStoredName,
    CPrintComboBox::kStoredName, CPrintLabel::kStoredName,     CInfoField::kStoredName,
    CPrintControl::kStoredName,  CPrintButton::kStoredName,    CPrintInfoBox::kStoredName,
    CPrintDateBox::kStoredName,  CPrintBarcode::kStoredName,   CPrintTextEx::kStoredName,
    CUPItem::kStoredName,        CUPGroup::kStoredName,        CUPData::kStoredName,
    CUPLabel::kStoredName,
};

}  // namespace

std::span<const char* const> RegisteredStoredClasses() { return kRegisteredNames; }
