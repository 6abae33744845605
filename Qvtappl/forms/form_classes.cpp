// The list of the stored classes of form documents.
#include "Qvtappl/forms/form_classes.h"

#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_shapes.h"

namespace qvtforms {

namespace {

// Names the classes that loading a form document may create. A new item class needs its stored
// name here, or documents holding such an item cannot load it.
constexpr const char* kFormClassNames[] = {
    CPrintGroup::kStoredName,   CPrintItem::kStoredName,     CPrintFont::kStoredName,
    CPrintText::kStoredName,    CPrintTextEx::kStoredName,   CPrintData::kStoredName,
    CPrintBarcode::kStoredName, CPrintControl::kStoredName,  CPrintEdit::kStoredName,
    CPrintComboBox::kStoredName, CPrintDateBox::kStoredName, CPrintInfoBox::kStoredName,
    CPrintButton::kStoredName,  CPrintLabel::kStoredName,    CPrintLine::kStoredName,
    CPrintBitmap::kStoredName,  CInfoField::kStoredName,
};

}  // namespace

// The span refers to the static array and takes its size from it, so an added name needs no change
// here.
std::span<const char* const> FormStoredClasses() { return kFormClassNames; }

}  // namespace qvtforms
