// Texts shortened to a width: the longest start of a text that fits, found by halving
// the range of lengths, so a long text costs a few measurements rather than one per
// character removed. Used by the grid, its header and the owner-drawn list. Qt header.
#pragma once

#include <QFontMetrics>
#include <QString>

#include "Qvtappl/ui/export.h"

// The longest start of text whose width is at most width (empty when not even one
// character fits).
QVTAPPL_UI_API QString FitTextStart(const QFontMetrics& metrics, const QString& text, int width);
