// How the drawing of text-bearing items shares one way to place, colour and measure a
// text (text_draw.cpp); the items' own Draw and CalcSize use it with the text they show.
#pragma once

#include <cstdint>

#include "Qvtappl/print/print_font.h"

// Selects the item's font, background mode and alignment through the cache.
void SelectItemTextState(CPrintFont& item, GDICache& cache);
// Draws a text as text items do: font, background mode, alignment and colours through the
// cache, insets of the edit-like controls, the selection look; answers 1.
int DrawItemText(CPrintFont& item, GDICache& cache, const CString& text);
// Measures a text as CPrintFont::CalcSize does and sets the item's bounds; answers the
// text's height.
std::int32_t MeasureItemText(CPrintFont& item, qvtdraw::Dc& dc, const CString& text);
