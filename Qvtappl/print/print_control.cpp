// The input controls: construction and conversion, stored parts, plausibility and the
// button's evaluation.
#include "Qvtappl/print/print_control.h"

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/print/item_script.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"
#include "platform/draw/sys_colors.h"

namespace {

// No system colour: the background stays as it is.
constexpr std::int32_t kOwnBackground = -1;

// Writes the reserved numbers that end a class's stored block. Each is a 32-bit zero, and the
// count is part of the stored form: the storing and loading branch of one class must name the same
// count, or the loader meets a number where it expects the end label.
void StoreZeros(persistent_store& store, int count) {
  for (int i = 0; i < count; ++i) store << std::int32_t{0};
}

// Reads the reserved numbers and drops them without testing that they are zero, so a block with
// other values in these places still loads.
void SkipZeros(persistent_store& store, int count) {
  std::int32_t reserved = 0;
  for (int i = 0; i < count; ++i) store >> reserved;
}

}  // namespace

// --- CPrintControl

CPrintControl::CPrintControl() : CPrintData(kControl) {}

// Gives a new control its type and, for an index of 0 or more, a background. The index is resolved
// to a colour here; the item receives that colour, not the index. A negative index leaves the
// default background.
CPrintControl::CPrintControl(ControlType type, std::int32_t systemColor) : CPrintData(type) {
  if (systemColor >= 0) Look().SetBkColor(qvtdraw::GetSysColor(systemColor));
}

// The data part's copy constructor sets the type to kData, so the source's type has to be put back
// here. The defaulted copy constructors of the derived controls run through this one: a copied
// date box goes from kData back to kDateBox.
CPrintControl::CPrintControl(const CPrintControl& other) : CPrintData(other) {
  SetControlType(other.GetControlType());
}

// Passing kOwnBackground (-1) keeps the background copied from the data item, where the edit
// family and the buttons pass a system colour instead.
CPrintControl::CPrintControl(const CPrintData& data) : CPrintData(data, kControl, kOwnBackground) {}

CPrintControl::CPrintControl(const CPrintData& data, ControlType type, std::int32_t systemColor)
    : CPrintData(data, type, systemColor) {}

CPrintControl::~CPrintControl() = default;

const char* CPrintControl::StandardSymbol() const { return "zzcontrol"; }

const char* CPrintControl::ItemName() const { return "Control"; }

// Each class stores its base part first and then its own labelled block, so a date box yields the
// data part, then the CPrintControl, CPrintEdit and CPrintDateBox blocks. Loading follows the same
// nesting; a changed order or count on one side breaks the other.
void CPrintControl::serialize(persistent_store& store, direction dir) {
  CPrintData::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintControl"};
    StoreZeros(store, 4);
    store << persistent_label{"End CPrintControl"};
    return;
  }
  store >> persistent_label{"CPrintControl"};
  SkipZeros(store, 4);
  store >> persistent_label{"End CPrintControl"};
}

// The default for controls without a range. Buttons do not override it, so they pass the check
// with any value.
int CPrintControl::PlCheck() { return 0; }

CString CPrintControl::GetPlText() { return CString(); }

// --- CPrintEdit

CPrintEdit::CPrintEdit() : CPrintControl(kEdit, qvtdraw::kColorMenu) {}

// Lets the combo box, date box and info box hand in their own type while sharing the menu colour
// as background.
CPrintEdit::CPrintEdit(ControlType type) : CPrintControl(type, qvtdraw::kColorMenu) {}

CPrintEdit::CPrintEdit(const CPrintData& data) : CPrintEdit(data, kEdit) {}

CPrintEdit::CPrintEdit(const CPrintData& data, ControlType type)
    : CPrintControl(data, type, qvtdraw::kColorMenu) {}

CPrintEdit::~CPrintEdit() = default;

const char* CPrintEdit::StandardSymbol() const { return "zzedit"; }

const char* CPrintEdit::ItemName() const { return "EingabeFeld"; }

// The third text is stored with the range, but neither PlCheck nor GetPlText uses it.
void CPrintEdit::serialize(persistent_store& store, direction dir) {
  CPrintControl::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintEdit"} << range_.GetMin() << range_.GetMax()
          << range_.GetThirdText();
    StoreZeros(store, 4);
    store << persistent_label{"End CPrintEdit"};
    return;
  }
  CString minimum;
  CString maximum;
  CString third;
  // The three texts are read completely before the range is changed, so an exception during this
  // read leaves the old range in place.
  store >> persistent_label{"CPrintEdit"} >> minimum >> maximum >> third;
  range_.SetMin(minimum);
  range_.SetMax(maximum);
  range_.SetThirdText(third);
  SkipZeros(store, 4);
  store >> persistent_label{"End CPrintEdit"};
}

int CPrintEdit::PlCheck() {
  // The cast gives null both for a missing link and for a linked field that is not a DField;
  // either way there is nothing to check and the value counts as valid.
  auto* field = dynamic_cast<DField*>(Binding().GetLinkedField());
  if (field == nullptr) return 0;
  // The item's range goes first, and is passed on even when both limits are empty. If it answers
  // -1, that is the result and the field's own range is not asked; only a 0 leads on to the second
  // check.
  const int own = field->PlCheck(range_.GetMin().c_str(), range_.GetMax().c_str());
  return own != 0 ? own : field->PlCheck();
}

CString CPrintEdit::GetPlText() {
  if (!range_.GetMin().empty() || !range_.GetMax().empty()) {
    // The separator is one backslash. Minimum "1" and maximum "9" give "1\9"; a maximum of "9"
    // alone gives "\9", so the separator shows which limit is missing.
    return range_.GetMin() + "\\" + range_.GetMax();
  }
  if (auto* field = dynamic_cast<DField*>(Binding().GetLinkedField())) return field->Texts().GetPl();
  return CString();
}

// --- CPrintComboBox

CPrintComboBox::CPrintComboBox() : CPrintEdit(kComboBox) {}

CPrintComboBox::CPrintComboBox(const CPrintData& data) : CPrintEdit(data, kComboBox) {}

CPrintComboBox::~CPrintComboBox() = default;

const char* CPrintComboBox::StandardSymbol() const { return "zzcombo"; }

const char* CPrintComboBox::ItemName() const { return "ComboBox"; }

// The two settings are stored as numbers and the two scripts as texts, followed by six reserved
// numbers, where the edit block has four.
void CPrintComboBox::serialize(persistent_store& store, direction dir) {
  CPrintEdit::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintComboBox"} << options_.GetFirstSetting()
          << options_.GetSecondSetting() << options_.GetSelectScript() << options_.GetFillScript();
    StoreZeros(store, 6);
    store << persistent_label{"End CPrintComboBox"};
    return;
  }
  std::int32_t first = 0;
  std::int32_t second = 0;
  CString select;
  CString fill;
  store >> persistent_label{"CPrintComboBox"} >> first >> second >> select >> fill;
  options_.SetFirstSetting(first);
  options_.SetSecondSetting(second);
  options_.SetSelectScript(select);
  options_.SetFillScript(fill);
  SkipZeros(store, 6);
  store >> persistent_label{"End CPrintComboBox"};
}

// The inherited search covers the data item's texts and references. The chain stops at the first
// hit, so the fill and selection scripts are looked at only when nothing before them matched.
bool CPrintComboBox::SearchData(const CSearchDoc& search) {
  return CPrintEdit::SearchData(search) ||
         SearchItemText(search, kSearchFormulas, options_.GetFillScript()) ||
         SearchItemText(search, kSearchFormulas, options_.GetSelectScript());
}

// --- CPrintDateBox

CPrintDateBox::CPrintDateBox() : CPrintEdit(kDateBox) {}

CPrintDateBox::CPrintDateBox(const CPrintData& data) : CPrintEdit(data, kDateBox) {}

CPrintDateBox::~CPrintDateBox() = default;

const char* CPrintDateBox::StandardSymbol() const { return "zzdate"; }

const char* CPrintDateBox::ItemName() const { return "DateBox"; }

void CPrintDateBox::serialize(persistent_store& store, direction dir) {
  CPrintEdit::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintDateBox"};
    StoreZeros(store, 2);
    store << persistent_label{"End CPrintDateBox"};
    return;
  }
  store >> persistent_label{"CPrintDateBox"};
  SkipZeros(store, 2);
  store >> persistent_label{"End CPrintDateBox"};
}

// --- CPrintInfoBox

CPrintInfoBox::CPrintInfoBox() : CPrintEdit(kInfoBox) {}

CPrintInfoBox::CPrintInfoBox(const CPrintData& data) : CPrintEdit(data, kInfoBox) {}

CPrintInfoBox::~CPrintInfoBox() = default;

const char* CPrintInfoBox::StandardSymbol() const { return "zzinfobox"; }

const char* CPrintInfoBox::ItemName() const { return "Infoliste"; }

void CPrintInfoBox::serialize(persistent_store& store, direction dir) {
  CPrintEdit::serialize(store, dir);
  if (dir == storing) {
    // The second setting is written before the first, while the two texts go first, second. Both
    // settings are 32-bit numbers, so swapping them on one side only would load without any type
    // mismatch and exchange their values. This block has no reserved numbers.
    store << persistent_label{"CInfoBox"} << options_.GetFirstText() << options_.GetSecondText()
          << options_.GetSecondSetting() << options_.GetFirstSetting()
          << options_.GetSelectScript() << options_.GetClickScript()
          << persistent_label{"End CInfoBox"};
    return;
  }
  CString firstText;
  CString secondText;
  std::int32_t second = 0;
  std::int32_t first = 0;
  CString select;
  CString click;
  // Reads in the stored order, second before first, and includes the end label, so the options
  // change only after the whole block was read.
  store >> persistent_label{"CInfoBox"} >> firstText >> secondText >> second >> first >> select >>
      click >> persistent_label{"End CInfoBox"};
  options_.SetFirstText(firstText);
  options_.SetSecondText(secondText);
  options_.SetSecondSetting(second);
  options_.SetFirstSetting(first);
  options_.SetSelectScript(select);
  options_.SetClickScript(click);
}

// Looks through the two scripts only; the info box's own first and second text are not searched.
bool CPrintInfoBox::SearchData(const CSearchDoc& search) {
  return CPrintEdit::SearchData(search) ||
         SearchItemText(search, kSearchFormulas, options_.GetSelectScript()) ||
         SearchItemText(search, kSearchFormulas, options_.GetClickScript());
}

// --- CPrintButton

CPrintButton::CPrintButton() : CPrintControl(kButton, qvtdraw::kColorBtnFace) {}

CPrintButton::CPrintButton(const CPrintData& data)
    : CPrintControl(data, kButton, qvtdraw::kColorBtnFace) {}

CPrintButton::~CPrintButton() = default;

const char* CPrintButton::StandardSymbol() const { return "zzbutton"; }

const char* CPrintButton::ItemName() const { return "Knopf"; }

void CPrintButton::serialize(persistent_store& store, direction dir) {
  CPrintControl::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintButton"} << options_.GetCaptionSwitch() << options_.GetCaption()
          << options_.GetClickScript() << options_.GetStyle();
    StoreZeros(store, 2);
    store << persistent_label{"End CPrintButton"};
    return;
  }
  std::int32_t captionSwitch = 0;
  CString caption;
  CString click;
  std::int32_t style = 0;
  // The caption switch and the style are plain 32-bit numbers, and are handed to the options
  // without a range test here.
  store >> persistent_label{"CPrintButton"} >> captionSwitch >> caption >> click >> style;
  options_.SetCaptionSwitch(captionSwitch);
  options_.SetCaption(caption);
  options_.SetClickScript(click);
  options_.SetStyle(style);
  SkipZeros(store, 2);
  store >> persistent_label{"End CPrintButton"};
}

bool CPrintButton::SearchData(const CSearchDoc& search) {
  return CPrintControl::SearchData(search) ||
         SearchItemText(search, kSearchFormulas, options_.GetClickScript());
}

// The lock is held over the whole sequence, and the base method takes the same lock again inside
// it, so the lock must allow nested use by one thread.
void CPrintButton::CalcFormat(dvrun::MacMacro* program) {
  CItemLock hold(Lock());
  CPrintControl::CalcFormat(program);
  if (options_.ShowsValue()) {
    // The base pass may have let the data function change the value. Copying the linked value
    // again gives the second calculation the same start, and the data function thus runs twice for
    // a value button.
    CopyLinkedValue();
    Calculate(program);
    Format();
  } else {
    // Replaces the text the base pass has just formatted. The value itself was still copied and
    // calculated.
    ShownText() = options_.GetCaption();
  }
}

// Only the value is refreshed for a value button; unlike the data item's version, this one does
// not call Format.
void CPrintButton::UpdateFromDB() {
  {
    CItemLock hold(Lock());
    if (options_.ShowsValue()) {
      CopyLinkedValue();
    } else {
      ShownText() = options_.GetCaption();
    }
  }
  // Stands outside the inner block so that the item's lock is released before the bound control is
  // told.
  Link().NotifyBoundControl();
}

std::int32_t CPrintButton::OnClicked(dvrun::MacMacro* program) {
  // These tests come before the call because RunItemFunction takes the program by reference and
  // needs a function entry other than 0. A result of 0 therefore does not show whether a function
  // ran.
  if (IsMorv() || program == nullptr || options_.GetClickFunction() == 0) return 0;
  return RunItemFunction(*this, *program, options_.GetClickFunction());
}
