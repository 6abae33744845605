// The designer's marks drawn over an item: the red cross of an item that is switched off
// but shown, and the redraw that takes the selection mark away. They use only the item's
// public face, so they are free functions beside the item's drawing (item_geometry.cpp).
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/print/print_item.h"

// A red cross over a visible item that is switched off but shown (flags 512 and 1024).
QVTAPPL_API void DrawDisabledCross(CPrintItem& item, qvtdraw::Dc& dc);
// Clears the selection mark, undraws the item and draws it again.
QVTAPPL_API void UnSelectItem(CPrintItem& item, GDICache& cache);
