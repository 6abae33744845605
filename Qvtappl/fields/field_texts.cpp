// The named text extensions of a field, over DField's string extensions.
#include "Qvtappl/fields/field_texts.h"

#include <mutex>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_lock.h"

namespace {

// The plausibility text split at its first backslash.
void SplitPlausibilityText(const CString& pl, CString& minimum, CString& maximum) {
  // "10\20" gives "10" and "20". A second backslash stays in the maximum, so "10\20\30" gives "10"
  // and "20\30".
  const std::size_t slash = pl.find('\\');
  minimum = pl.substr(0, slash);
  // Without a backslash the minimum is the whole text. The test is needed because npos + 1 wraps
  // to 0, and substr(0) would put the whole text into the maximum as well.
  maximum = slash == CString::npos ? CString() : pl.substr(slash + 1);
}

}  // namespace

CString FieldTextsView::GetCalc() const { return field_.GetStringExtension(kExCalc); }
CString FieldTextsView::GetPl() const { return field_.GetStringExtension(kExPl); }
CString FieldTextsView::GetPreset() const { return field_.GetStringExtension(kExPreset); }
CString FieldTextsView::GetGroup() const { return field_.GetStringExtension(kExGroup); }
bool FieldTextsView::GroupExists() const { return field_.StringExtensionExists(kExGroup); }
CString FieldTextsView::GetVerweisSymbol() const { return field_.GetStringExtension(kExVerweisSymbol); }
CString FieldTextsView::GetIfDef() const { return field_.GetStringExtension(kExIfDef); }
bool FieldTextsView::IfDefExists() const { return field_.StringExtensionExists(kExIfDef); }
CString FieldTextsView::GetComment() const { return field_.GetStringExtension(kExComment); }

CString FieldTextsView::GetPlMin() const {
  CString minimum;
  CString maximum;
  SplitPlausibilityText(GetPl(), minimum, maximum);
  return minimum;
}

CString FieldTextsView::GetPlMax() const {
  CString minimum;
  CString maximum;
  SplitPlausibilityText(GetPl(), minimum, maximum);
  return maximum;
}

CString FieldTexts::SetCalc(const char* text) const { return field_.SetStringExtension(text, kExCalc); }
CString FieldTexts::SetPl(const char* text) const { return field_.SetStringExtension(text, kExPl); }
CString FieldTexts::SetPreset(const char* text) const { return field_.SetStringExtension(text, kExPreset); }
CString FieldTexts::SetGroup(const char* text) const { return field_.SetStringExtension(text, kExGroup); }
CString FieldTexts::SetVerweisSymbol(const char* text) const {
  return field_.SetStringExtension(text, kExVerweisSymbol);
}
CString FieldTexts::SetIfDef(const char* text) const { return field_.SetStringExtension(text, kExIfDef); }
CString FieldTexts::SetComment(const char* text) const { return field_.SetStringExtension(text, kExComment); }

// Both bounds are read and written under one hold of the field-storage lock, so that a
// bound set by another thread between the read and the write is not lost.
void FieldTexts::SetPlMin(CString& minimum) const {
  // GetPlMax and SetPl go to the extension list, which is kept under this same lock, so the code
  // relies on the lock letting the thread that holds it enter again.
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  const CString maximum = GetPlMax();
  // With "10\20" stored, the argument "5" becomes "5\20" and an empty argument becomes "\20". When
  // both bounds are empty the text is empty rather than a lone backslash. The argument then holds
  // the whole range, so a caller must not pass it on as a bound.
  minimum = minimum.empty() && maximum.empty() ? CString() : minimum + "\\" + maximum;
  SetPl(minimum);
}

void FieldTexts::SetPlMax(CString& maximum) const {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  const CString minimum = GetPlMin();
  // With "10\20" stored, "30" gives "10\30" and an empty argument gives "10\". A stored "10"
  // without a backslash counts as the minimum, so "30" gives "10\30" there too.
  maximum = minimum.empty() && maximum.empty() ? CString() : minimum + "\\" + maximum;
  SetPl(maximum);
}
