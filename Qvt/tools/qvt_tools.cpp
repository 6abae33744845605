/*
 * Stateless helpers that cut a file name out of a path and convert metafile rectangles from metric
 * to English units.
 */
#include "Qvt/tools/qvt_tools.h"

#include <cmath>
#include <string>

#include "Qvtcom/base/sstring.h"

namespace qvttools {
namespace {

std::int32_t ToHiEnglish(std::int32_t hiMetric, double scale) {
  // 254 hundredths of a millimetre are 100 thousandths of an inch; lround rounds halves away from
  // zero.
  return static_cast<std::int32_t>(std::lround(hiMetric * scale * 100.0 / 254.0));
}

}  // namespace

CString ExtractFileName(const CString& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == CString::npos ? path : path.substr(separator + 1);
}

CRect HiMetricToHiEnglish(const CRect& rect, double scale) {
  CRect result = rect;
  result.left = ToHiEnglish(rect.left, scale);
  result.top = ToHiEnglish(rect.top, scale);
  result.right = ToHiEnglish(rect.right, scale);
  result.bottom = ToHiEnglish(rect.bottom, scale);
  return result;
}

}  // namespace qvttools
