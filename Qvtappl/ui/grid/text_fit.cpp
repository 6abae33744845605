// FitTextStart: widths of a text's starts grow with their length, so the fitting length
// is found by bisection.
#include "Qvtappl/ui/grid/text_fit.h"

QString FitTextStart(const QFontMetrics& metrics, const QString& text, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  qsizetype fits = 0;                   // a start of this length fits
  qsizetype too_long = text.size();     // a start of this length does not
  while (too_long - fits > 1) {
    const qsizetype middle = fits + (too_long - fits) / 2;
    if (metrics.horizontalAdvance(text.left(middle)) <= width) {
      fits = middle;
    } else {
      too_long = middle;
    }
  }
  return text.left(fits);
}
