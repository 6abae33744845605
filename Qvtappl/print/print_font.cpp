// CPrintFont, CPrintText and CPrintTextEx: copies, stored parts, colours and texts.
#include "Qvtappl/print/print_font.h"

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/item_script.h"
#include "Qvtappl/print/print_store_internal.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"
#include "platform/draw/sys_colors.h"

namespace {

// The layout revision the font part is written with; 2 added the colour script texts.
constexpr std::int32_t kFontRevision = 2;

// A system colour index from a script result, or -1 when it lies outside the table.
std::int32_t SystemColorIndex(std::int64_t index) {
  // The range is tested on the 64-bit value before it is narrowed, so a huge script result cannot
  // wrap round into a valid index. Both ends belong to the table: 0 and kColorInfoBk pass,
  // kColorInfoBk + 1 gives -1.
  return index >= 0 && index <= qvtdraw::kColorInfoBk ? static_cast<std::int32_t>(index) : -1;
}

}  // namespace

CPrintFont::CPrintFont() = default;

CPrintFont::CPrintFont(ControlType type) : CPrintItem(type) {}

CPrintFont::CPrintFont(const CPrintFont& other)
    : CPrintItem(other), look_(other.look_) {
  // The colour script texts are the designer's; a copy starts without them.
  look_.SetBkColorText(CString());
  look_.SetTextColorText(CString());
  charFormat_ = other.charFormat_;
  // GetText takes the source's lock and releases it again before this item's own lock is taken.
  // The two are never held together here, so two items copied in opposite directions cannot block
  // each other.
  const CString text = other.GetText();
  CItemLock hold(lock_);
  shownText_ = text;
}

CPrintFont& CPrintFont::operator=(const CPrintFont& other) {
  if (this == &other) return *this;
  CPrintItem::operator=(other);
  charFormat_ = other.charFormat_;
  look_ = other.look_;
  // The temporary from GetText is complete before SetText locks, so again only one lock is held at
  // a time.
  SetText(other.GetText());
  return *this;
}

CPrintFont::~CPrintFont() = default;

const char* CPrintFont::StandardSymbol() const { return "zzfont"; }

const char* CPrintFont::ItemName() const { return "Font"; }

// Returns a copy made while the lock is still held, so the caller can go on using it when another
// thread sets a new text.
CString CPrintFont::GetText() const {
  CItemLock hold(lock_);
  return shownText_;
}

void CPrintFont::SetText(const CString& text) {
  CItemLock hold(lock_);
  shownText_ = text;
}

// The base part comes first, then this block. Loading must read the fields in exactly the order of
// storing. The block carries the colour script texts but not the bound colour functions.
void CPrintFont::serialize(persistent_store& store, direction dir) {
  CPrintItem::serialize(store, dir);
  const std::int32_t zero = 0;
  if (dir == storing) {
    store << persistent_label{"CPrintFont"};
    charFormat_.serialize(store, dir);
    store << look_.GetTextAlign();
    StoreColor(store, look_.GetBkColor());
    // The revision stands behind the fields that each layout has, so a reader knows it before it
    // must decide whether the colour script texts follow.
    store << look_.GetBkColorIndex() << look_.GetTextColorIndex() << GetText()
          << look_.GetTextOffsetX() << look_.GetTextOffsetY() << zero << zero << CString()
          << kFontRevision << look_.GetBkColorText() << look_.GetTextColorText() << zero << zero
          << persistent_label{"End CPrintFont"};
    return;
  }
  std::int32_t reserved = 0;
  std::int32_t revision = 0;
  CString reservedText;
  CString text;
  store >> persistent_label{"CPrintFont"};
  charFormat_.serialize(store, dir);
  std::int32_t align = 0;
  std::int32_t bkColorIndex = 0;
  std::int32_t textColorIndex = 0;
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  store >> align;
  look_.SetTextAlign(align);
  // LoadColor reads from the store itself, so the chain of reads is broken here: the alignment
  // must already have been taken and the colour indexes must not.
  look_.SetBkColor(LoadColor(store));
  store >> bkColorIndex >> textColorIndex >> text >> offsetX >> offsetY >> reserved >> reserved >>
      reservedText >> revision;
  look_.SetBkColorIndex(bkColorIndex);
  look_.SetTextColorIndex(textColorIndex);
  look_.SetTextOffset(offsetX, offsetY);
  SetText(text);
  CString bkColorText;
  CString textColorText;
  // A part of revision 1 has its end label at this point, and reading on would consume it as data.
  // Both strings then stay empty, and the setters below clear whatever texts the item held before
  // loading.
  if (revision > 1) store >> bkColorText >> textColorText >> reserved >> reserved;
  look_.SetBkColorText(bkColorText);
  look_.SetTextColorText(textColorText);
  store >> persistent_label{"End CPrintFont"};
}

// Background and text colour are handled independently: a colour without a bound function keeps
// both its index and its value, and without a program neither changes.
void CPrintFont::CalcColor(dvrun::MacMacro* program) {
  if (program == nullptr) return;
  if (look_.GetBkColorFunction() != 0) {
    const std::int64_t r = RunItemFunction(*this, *program, look_.GetBkColorFunction());
    if (r < 0) {
      look_.SetBkColorIndex(SystemColorIndex(1 - r));
    } else {
      // Index -1 stands for no system colour. Without this reset an index from an earlier run
      // would remain set beside the new RGB value.
      look_.SetBkColorIndex(-1);
      look_.SetBkColor(static_cast<RGBCOLOR>(r));
    }
  }
  if (look_.GetTextColorFunction() != 0) {
    const std::int64_t r = RunItemFunction(*this, *program, look_.GetTextColorFunction());
    if (r < 0) {
      // A result of -1 gives -1 - (-1) = 0, the first entry of the table, and -5 gives 4.
      // crTextColor is not touched in this branch, so it is still there to fall back on when the
      // index comes out as -1.
      look_.SetTextColorIndex(SystemColorIndex(-1 - r));
    } else {
      look_.SetTextColorIndex(-1);
      charFormat_.crTextColor = static_cast<RGBCOLOR>(r);
    }
  }
}

CPrintText::CPrintText() = default;
CPrintText::~CPrintText() = default;

const char* CPrintText::StandardSymbol() const { return "zztext"; }

const char* CPrintText::ItemName() const { return "Text"; }

// This class has no values of its own to keep; the block holds placeholders that loading reads and
// drops. They must still be read in full, or the end label would not be met.
void CPrintText::serialize(persistent_store& store, direction dir) {
  CPrintFont::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintText"} << std::int32_t{0} << std::int32_t{0} << CString()
          << CString() << persistent_label{"End CPrintText"};
    return;
  }
  std::int32_t reserved = 0;
  CString reservedText;
  store >> persistent_label{"CPrintText"} >> reserved >> reserved >> reservedText >>
      reservedText >> persistent_label{"End CPrintText"};
}

bool CPrintText::SearchData(const CSearchDoc& search) {
  // The shown text is copied and compared only when none of the base texts matched.
  return CPrintItem::SearchData(search) || SearchItemText(search, kSearchTexts, GetText());
}

CPrintTextEx::CPrintTextEx() = default;

// The text function is copied along, so the copy can run Calculate at once, unlike the
// invisibility function, which CPrintItem's copy constructor unbinds.
CPrintTextEx::CPrintTextEx(const CPrintTextEx& other)
    : CPrintFont(other),
      angle_(other.angle_),
      lineSpacing_(other.lineSpacing_),
      textOptions_(other.textOptions_),
      textScript_(other.textScript_),
      textFunction_(other.textFunction_) {}

CPrintTextEx& CPrintTextEx::operator=(const CPrintTextEx& other) {
  if (this == &other) return *this;
  CPrintFont::operator=(other);
  angle_ = other.angle_;
  lineSpacing_ = other.lineSpacing_;
  textOptions_ = other.textOptions_;
  textScript_ = other.textScript_;
  textFunction_ = other.textFunction_;
  return *this;
}

CPrintTextEx::~CPrintTextEx() = default;

const char* CPrintTextEx::StandardSymbol() const { return "zztextex"; }

const char* CPrintTextEx::ItemName() const { return "Formatierter Text"; }

// Only the script text is stored, not the bound textFunction_. The doubles go through helpers that
// work on the store directly, which is why the reads and writes are split into single statements.
void CPrintTextEx::serialize(persistent_store& store, direction dir) {
  CPrintFont::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintTextEx"};
    qvtprint::StoreDouble(store, angle_);
    store << textOptions_;
    qvtprint::StoreDouble(store, lineSpacing_);
    store << textScript_;
    for (int i = 0; i < 6; ++i) store << std::int32_t{0};
    for (int i = 0; i < 4; ++i) store << CString();
    store << persistent_label{"End CPrintTextEx"};
    return;
  }
  std::int32_t reserved = 0;
  CString reservedText;
  store >> persistent_label{"CPrintTextEx"};
  angle_ = qvtprint::LoadDouble(store);
  store >> textOptions_;
  lineSpacing_ = qvtprint::LoadDouble(store);
  store >> textScript_;
  // The counts of six numbers and four strings must equal those of the storing branch, since
  // nothing in the data tells how many follow.
  for (int i = 0; i < 6; ++i) store >> reserved;
  for (int i = 0; i < 4; ++i) store >> reservedText;
  store >> persistent_label{"End CPrintTextEx"};
}

// The lock is held while the script runs, so a thread that wants the shown text waits for the
// result. Being re-entrant, it still lets the script's own thread call GetText or SetText on this
// item. Without a program or function the old text stays.
void CPrintTextEx::Calculate(dvrun::MacMacro* program) {
  CItemLock hold(Lock());
  if (program != nullptr && textFunction_ != 0) ShownText() = RunItemStringFunction(*this, *program, textFunction_);
}

void CPrintTextEx::CalcFormat(dvrun::MacMacro* program) { Calculate(program); }

bool CPrintTextEx::SearchData(const CSearchDoc& search) {
  return CPrintItem::SearchData(search) || SearchItemText(search, kSearchTexts, GetText());
}
