// The rules of mask field input that do not depend on windows: which typed characters a
// field's type takes, how a typed number is read, what a paste makes of the text, and
// what a focused field shows. Qt-free; texts are code page 1252.
#pragma once

#include <cstdint>
#include <optional>

#include "Qvt/windows/app/export.h"
#include "Qvtappl/print/typed_number.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtdb/fields/field_type.h"

namespace fieldrules {

// Dates take digits, "," and "."; other classes every character. Backspace always
// passes. A number keeps what was typed, letters too: dropping a mistyped "O" from
// "1O,50" would store 1,50 unseen, where the text that is no number is refused with
// its reason (TypedNumberRefusal) when the person leaves it and stays to be corrected.
QVT_APPUI_API bool AcceptsTypedChar(fieldtype type, char c);

// How a typed number is read and checked: the same for a mask field and a field of a
// document's line (Qvtappl/print/typed_number.h).
using typednumber::NumberFitsField;
using typednumber::ReadNumber;
using typednumber::TypedNumberRefusal;

// The date text as the field takes it: every "," becomes ".".
QVT_APPUI_API CString DateInput(CString text);

// The text after pasting clip over the selection [start, end): only the clipboard's first
// line is taken, and the result is cut to maxLength characters (maxLength <= 0: no cut).
QVT_APPUI_API CString PasteInto(const CString& text, int start, int end, CString clip, int maxLength);

// What a field shows while it has the focus: a number without its leading blanks, and
// an empty text for a value of 0.
QVT_APPUI_API CString FocusedNumberText(const CString& display, std::int32_t formatFlags = 0);

}  // namespace fieldrules
