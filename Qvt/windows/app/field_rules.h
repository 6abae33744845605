// The rules of mask field input that do not depend on windows: which typed characters a
// field's type takes, how a typed number is read, what a paste makes of the text, and
// what a focused field shows. Qt-free; texts are code page 1252.
#pragma once

#include <cstdint>
#include <optional>

#include "Qvt/windows/app/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtdb/fields/field_type.h"

namespace fieldrules {

// Dates take digits, "," and "."; numbers digits, ",", "-", ".", "+"; other classes
// every character. Backspace always passes.
QVT_APPUI_API bool AcceptsTypedChar(fieldtype type, char c);

// The number a numeric field's text stands for, as a person types it in the separators
// of the item's format (formatFlags of the data item): a German format takes "," as the
// decimal separator and "." between thousands ("1.234,50"), one with kFormatDecimalPoint
// the other way round (qvtcom::ParseTypedNumber); blanks around it allowed. None when the
// text is no number (an empty text is 0).
QVT_APPUI_API std::optional<double> ReadNumber(const CString& text, std::int32_t formatFlags = 0);

// Whether a number read from a typed text has room in a numeric field of that type code
// and length once rounded to the code's decimals (codes 0 to 4; none for the further
// numeric codes): its digits, sign and decimal point must not need more places than the
// field has. A number without room would be stored cut or as a run of filler characters.
QVT_APPUI_API bool NumberFitsField(double value, std::int32_t typeCode, std::int32_t length);

// Why a numeric field of that type code and length cannot take the typed text, as the
// message shown to the person (code page 1252); empty when it can. Besides a text that
// is no number and a number without room, a field of code 0 holds whole numbers only,
// so a fraction is refused rather than rounded, and a field whose range starts at 0 or
// above (signless) refuses a negative number.
QVT_APPUI_API CString TypedNumberRefusal(const CString& text, std::int32_t formatFlags, std::int32_t typeCode,
                                         std::int32_t length, bool signless);

// The date text as the field takes it: every "," becomes ".".
QVT_APPUI_API CString DateInput(CString text);

// The text after pasting clip over the selection [start, end): only the clipboard's first
// line is taken, and the result is cut to maxLength characters (maxLength <= 0: no cut).
QVT_APPUI_API CString PasteInto(const CString& text, int start, int end, CString clip, int maxLength);

// What a field shows while it has the focus: a number without its leading blanks, and
// an empty text for a value of 0.
QVT_APPUI_API CString FocusedNumberText(const CString& display, std::int32_t formatFlags = 0);

}  // namespace fieldrules
