/*
 * Moves text between an item's bound field and a line edit, with text_ as the copy both directions
 * pass through. StoreText takes typed text, writes it to the field as number, date or plain text,
 * lets the item recalculate and assigns the result back; ShowField goes the other way. The
 * widget's modified mark decides whether its text is news, and setText clears that mark, so the
 * order of the two calls matters. The item's lock is held in short blocks that end before
 * CalcFormat.
 */
#include "Qvt/windows/app/field_format.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "Qvt/windows/app/field_codes.h"
#include "Qvt/windows/app/field_rules.h"
#include "Qvt/windows/app/field_services.h"
#include "Qvtappl/drawing/map_cfont.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_dates.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtcom/text/trim_split.h"
#include "platform/window/text.h"

namespace {
constexpr std::int32_t kAlignRight = 2;
constexpr std::int32_t kAlignCentre = 6;

CString FieldText(const DBFieldBase& field) {
  return field.GetData() != nullptr ? CString(field.GetData()) : CString();
}

}  // namespace

QFont ItemFont(const CPrintFont& item) {
  CCharFormat format;
  {
    CItemLock hold(item.Lock());
    format = item.GetCharFormat();
  }
  // Mapping mode 1: pixels of the screen.
  const qvtdraw::FontSpec spec = MapCFont(format, 1);
  QFont font(qvtwin::ToQString(spec.face));
  // The sign of the height is dropped, so -13 gives 13 pixels, and 0 becomes 1 because Qt does not
  // accept a pixel size of 0.
  font.setPixelSize(std::max(1, std::abs(spec.height)));
  font.setWeight(spec.weight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(spec.italic);
  font.setUnderline(spec.underline);
  return font;
}

QVTFieldFormat::QVTFieldFormat(CPrintData& item, FieldContext context)
    : item_(item), context_(context) {
  CItemLock hold(item_.Lock());
  const DBFieldBase& value = item_.GetValue();
  typeCode_ = value.GetTy();
  maxLength_ = value.GetLa();
}

QVTFieldFormat::~QVTFieldFormat() {
  // Another control may have been bound to the item since, so the pointer is cleared only while it
  // still names this one.
  if (control_ != nullptr && item_.Link().GetBoundControl() == control_) item_.Link().SetBoundControl(nullptr);
}

fieldtype QVTFieldFormat::TypeClass() const {
  const DBFieldBase* field = item_.Binding().GetLinkedField();
  return field != nullptr ? field->GetType() : EnumType(typeCode_);
}

bool QVTFieldFormat::FilterChar(char c) const {
  if (fieldrules::AcceptsTypedChar(TypeClass(), c)) return true;
  FieldBeep();
  return false;
}

void QVTFieldFormat::ApplyItemLook() {
  if (window_ == nullptr) return;
  const std::int32_t align = item_.Look().GetTextAlign();
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (align == kAlignRight) horizontal = Qt::AlignRight;
  if (align == kAlignCentre) horizontal = Qt::AlignHCenter;
  window_->setAlignment(horizontal | Qt::AlignVCenter);
  window_->setFont(ItemFont(item_));
  if (maxLength_ > 0) window_->setMaxLength(maxLength_);
  window_->setTextMargins(1, 0, 0, 0);
}

bool QVTFieldFormat::HasFocus() const { return window_ != nullptr && window_->hasFocus(); }

void QVTFieldFormat::TakeDisplayText(bool recalculate) {
  if (recalculate) item_.CalcFormat(context_.program);
  CItemLock hold(item_.Lock());
  text_ = item_.GetText();
}

void QVTFieldFormat::ShowText(const CString& text) {
  text_ = text;
  if (window_ == nullptr) return;
  window_->setText(qvtwin::ToQString(text_));
  window_->setModified(false);
}

std::optional<CString> TakeTypedText(QLineEdit* window) {
  // An emptied window counts as typed and gives an empty text, not nullopt. Since the mark is
  // cleared, a second call gives nothing until the next change.
  if (window == nullptr || !window->isModified()) return std::nullopt;
  window->setModified(false);
  return qvtwin::FromQString(window->text());
}

// The bound field is returned after a refused number too, so the result does not tell whether the
// text was stored.
DBFieldBase* QVTFieldFormat::StoreText(int command) {
  DBFieldBase* field = item_.Binding().GetLinkedField();
  std::optional<CString> typed = TakeTypedText(window_);
  const bool modified = typed.has_value();
  if (modified) {
    text_ = std::move(*typed);
    if (context_.site != nullptr) context_.site->SetChanged();
  }
  if (field == nullptr) return nullptr;

  const fieldtype type = field->GetType();
  if (!modified) {
    // The field keeps its value (see TakeTypedText); a number keeps it in its stored form.
    if (type == kFieldNumeric && field->GetData() != nullptr) {
      CItemLock hold(item_.Lock());
      const double value = field->GetDouble();
      if (auto* dfield = dynamic_cast<DField*>(field)) {
        dfield->Copy(value);
      } else {
        field->Format(value);
      }
    }
  } else if (type == kFieldNumeric) {
    if (!StoreNumber(*field)) {
      // Pasted text is not filtered, and a number may need more places than the field
      // has: what the field cannot take keeps the old value.
      FieldBeep();
      // TakeTypedText has cleared the modified mark, so ShowField replaces the refused text by the
      // item's display text instead of keeping it. The return skips the recalculation and the
      // report to the site.
      ShowField(false);
      return field;
    }
  } else if (type == kFieldDate) {
    StoreDate(*field);
  } else {
    CItemLock hold(item_.Lock());
    field->Copy(text_.c_str());
  }
  item_.CalcFormat(context_.program);
  {
    // The calculation may have changed the item's value, so it is written back to keep field and
    // item the same; this is skipped while either has no data.
    CItemLock hold(item_.Lock());
    if (item_.GetValue().GetData() != nullptr && field->GetData() != nullptr) {
      field->Assign(item_.GetValue());
    }
  }
  if (modified && context_.site != nullptr) {
    context_.site->OnFieldChanged(field, command == shellcmd::kEnter);
  }
  return field;
}

// Reads the window itself and leaves the modified mark alone, so it can be asked before StoreText.
// StoreNumber makes the same check with the same settings.
CString QVTFieldFormat::InputRefusal() const {
  DBFieldBase* field = item_.Binding().GetLinkedField();
  if (window_ == nullptr || field == nullptr || field->GetType() != kFieldNumeric) return CString();
  return fieldrules::TypedNumberRefusal(qvtwin::FromQString(window_->text()), item_.Settings().GetFormatFlags(), field->GetTy(),
                                        field->GetLa(), typednumber::Signless(item_));
}

bool QVTFieldFormat::StoreNumber(DBFieldBase& field) {
  // What the field cannot hold (no number, no room, a fraction in a whole number, a sign
  // against its range) is refused rather than stored cut or rounded.
  if (!fieldrules::TypedNumberRefusal(text_, item_.Settings().GetFormatFlags(), field.GetTy(), field.GetLa(), typednumber::Signless(item_))
           .empty())
    return false;
  // Dereferenced below without a test, so the refusal check must stay in front of this read.
  const auto number = fieldrules::ReadNumber(text_, item_.Settings().GetFormatFlags());
  {
    CItemLock hold(item_.Lock());
    if (auto* dfield = dynamic_cast<DField*>(&field)) {
      dfield->Copy(*number);
    } else {
      field.Format(*number);
    }
    text_ = FieldText(field);
  }
  if (window_ != nullptr) {
    window_->setText(qvtwin::ToQString(text_));
    window_->setModified(false);
    window_->update();
  }
  return true;
}

void QVTFieldFormat::StoreDate(DBFieldBase& field) {
  CItemLock hold(item_.Lock());
  text_ = fieldrules::DateInput(text_);
  // Stored first as typed, with dots for commas, so the field has this text even when the check
  // below fails.
  field.Copy(text_.c_str());
  CString date(qvttext::TrimRight(text_));
  // checkdate gets a writable buffer of at least 11 bytes: "3.5.24" has 6 characters and gets 5
  // zero bytes. A longer text keeps its length.
  date.resize(std::max<std::size_t>(date.size(), 11), '\0');
  tval time{};
  if (checkdate(date.data(), time) != 0) return;  // an invalid date stays as typed
  // Going through c_str drops the zero bytes of the padding, which a plain copy would keep.
  text_ = CString(date.c_str());
  field.Copy(text_.c_str());
  if (window_ != nullptr) {
    window_->setText(qvtwin::ToQString(text_));
    window_->setModified(false);
    window_->update();
  }
}

void QVTFieldFormat::ShowField(bool recalculate) {
  DBFieldBase* field = item_.Binding().GetLinkedField();
  if (recalculate) {
    item_.CalcFormat(context_.program);
    CItemLock hold(item_.Lock());
    if (field != nullptr && field->GetData() != nullptr && item_.GetValue().GetData() != nullptr) {
      field->Assign(item_.GetValue());
    }
  }
  const bool focused = HasFocus();
  CString text;
  {
    CItemLock hold(item_.Lock());
    text = item_.GetText();
    if (focused) {
      // Text still being typed wins over the item's, so a refresh does not wipe it out.
      if (window_ != nullptr && window_->isModified()) {
        text = qvtwin::FromQString(window_->text());
      } else if (TypeClass() == kFieldNumeric) {
        text = fieldrules::FocusedNumberText(text, item_.Settings().GetFormatFlags());
      }
    }
  }
  // Read before setText, which would clear the mark; without it the unfinished input would no
  // longer be stored.
  const bool keepModified = window_ != nullptr && window_->isModified() && focused;
  text_ = text;
  if (window_ == nullptr) return;
  window_->setText(qvtwin::ToQString(text_));
  window_->setModified(keepModified);
  if (focused && !window_->hasSelectedText() && window_->cursorPosition() == 0) {
    window_->selectAll();
  }
}

void QVTFieldFormat::CopyText() {
  if (window_ == nullptr) return;
  if (!window_->hasSelectedText()) return;
  QApplication::clipboard()->setText(window_->selectedText());
}

void QVTFieldFormat::CutText() {
  if (window_ == nullptr) return;
  if (!window_->hasSelectedText()) return;
  // Copied before the edit state is tested, so cutting in a locked field still fills the
  // clipboard.
  CopyText();
  if (editState_ != fieldcode::kEditable) return;
  const int start = window_->selectionStart();
  QString rest = window_->text();
  rest.remove(start, window_->selectedText().size());
  window_->setText(rest);
  window_->setCursorPosition(start);
  // setText has cleared the mark; set again, it makes the next StoreText take the shortened text.
  window_->setModified(true);
}

void QVTFieldFormat::PasteText() {
  CString clip;
  if (window_ == nullptr || editState_ != fieldcode::kEditable) return;
  const QString board = QApplication::clipboard()->text();
  if (board.isEmpty()) return;  // no text: nothing to store
  clip = qvtwin::FromQString(board);
  const CString current = qvtwin::FromQString(window_->text());
  int start = window_->cursorPosition();
  int end = start;
  if (window_->hasSelectedText()) {
    start = window_->selectionStart();
    end = start + static_cast<int>(qvtwin::FromQString(window_->selectedText()).size());
  }
  const CString pasted = fieldrules::PasteInto(current, start, end, clip, maxLength_);
  window_->setText(qvtwin::ToQString(pasted));
  window_->setModified(true);
  // The mark set above makes StoreText treat the paste as typed text, and 0 is a command other
  // than Enter. Selecting comes last because storing may rewrite the text and lose the selection.
  StoreText(0);
  window_->selectAll();
}

