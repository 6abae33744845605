// The fixed line layouts of the writers HS, HS3, PCREWE, KORVA, SPK and KHK8, chosen by
// transfer kind and RELEASE. Each entry is field/width/conversion type with its text
// (and for KHK8 its default text); the record length is the layout's character count.
#pragma once

#include "accounting_converter/line_builder.h"

namespace zorb {

// HS: the address layout for kinds 2 and 4, the booking layout otherwise. Their record
// lengths (138 and 157) are the widths of the end lines.
Layout HsLayout(int kind);

enum class Hs3Line { kBooking, kMain, kAddress2, kAddress3, kAddress4, kGroup295, kGroup296 };
// HS3: the booking layout (or its RELEASE 38 variant) and the lines of an address.
Layout Hs3Layout(Hs3Line line, int release);

// PCREWE: the address layout for kinds 2 and 4; the booking layout of RELEASE 2 or the
// extended one otherwise.
Layout PcreweLayout(int kind, int release);

enum class KorvaLine { kMain, kSecond, kDebtor, kCreditor };
Layout KorvaLayout(KorvaLine line);

// SPK: header record A and transaction record C by RELEASE (1 or any other); kinds other
// than 1 have empty records.
Layout SpkHeaderLayout(int kind, int release);
Layout SpkTransactionLayout(int kind, int release);

// KHK8: kinds 1 to 4, each with a RELEASE 2 variant; kinds 0 and 5 have none (empty).
Layout Khk8Layout(int kind, int release);

}  // namespace zorb
