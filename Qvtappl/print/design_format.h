// The default character format of a new design document, which the items made in it
// take: the designer's new documents and the documents the demo builds item by item
// start from the same one.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/print/char_format.h"

// Every property said (bold, italic, underline, strike-out, protected, size, colour, face,
// offset, character set), automatic colour, and the face and height (twips) of the kind:
// forms "Times New Roman" 10 point, screen masks and info lists "MS Sans Serif" 8 point.
QVTAPPL_API CCharFormat DesignDefaultFormat(bool form);
