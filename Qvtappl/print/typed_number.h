// How a number typed into a data item's field is read and checked, wherever it is typed
// (a mask field, a field of a document's line): the person types in the separators of the
// item's format, and what the field cannot hold is refused with the reason rather than
// stored cut, rounded or as 0. Texts are code page 1252.
#pragma once

#include <cstdint>
#include <optional>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class CPrintData;

namespace typednumber {

// The number a numeric field's text stands for, as a person types it in the separators
// of the item's format (formatFlags of the data item): a German format takes "," as the
// decimal separator and "." between thousands ("1.234,50"), one with kFormatDecimalPoint
// the other way round (qvtcom::ParseTypedNumber); blanks around it allowed. None when the
// text is no number (an empty text is 0).
QVTAPPL_API std::optional<double> ReadNumber(const CString& text, std::int32_t formatFlags = 0);

// Whether a number read from a typed text has room in a numeric field of that type code
// and length once rounded to the code's decimals (codes 0 to 4; none for the further
// numeric codes): its digits, sign and decimal point must not need more places than the
// field has. A number without room would be stored cut or as a run of filler characters.
QVTAPPL_API bool NumberFitsField(double value, std::int32_t typeCode, std::int32_t length);

// Why a numeric field of that type code and length cannot take the typed text, as the
// message shown to the person; empty when it can. Besides a text that is no number and a
// number without room, a field of code 0 holds whole numbers only, so a fraction is
// refused rather than rounded, and a field whose range starts at 0 or above (signless)
// refuses a negative number.
QVTAPPL_API CString TypedNumberRefusal(const CString& text, std::int32_t formatFlags, std::int32_t typeCode,
                                       std::int32_t length, bool signless);

// Whether the item's range (the plausibility text "minimum\maximum" of a control item)
// starts at 0 or above, which leaves a typed number no room for a sign.
QVTAPPL_API bool Signless(CPrintData& item);

// A field's number as a person reads and types it in the item's format: the decimals of
// the type code (0 to 4) behind "," (behind "." with kFormatDecimalPoint), no separators
// between thousands, so that the text reads back as the same number.
QVTAPPL_API CString TypedText(double value, std::int32_t typeCode, std::int32_t formatFlags = 0);

}  // namespace typednumber
