#include "Qvt/tools/qvt_tools.h"

#include <cmath>
#include <string>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/engine_errors.h"
#include "platform/base/text_or_empty.h"
#include "platform/files/file.h"

namespace qvttools {
namespace {

// The code of a refusal that no system call reported.
constexpr int kBLoadRefused = 2;

std::int32_t ToHiEnglish(std::int32_t hiMetric, double scale) {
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

void BLoad(CQVTMemFile& file, const char* path, std::int64_t limit) {
  const std::string name = platform::TextOrEmpty(path);
  platform::File probe;
  std::int64_t size = 0;
  if (probe.Open(name, platform::OpenOptions{}).ok() && probe.Size(&size).ok() && size > limit) {
    throw QVTFileError(sformat("BLoad %s: Datei gr\xF6\xDF" "er als %lld Bytes", name.c_str(),
                               static_cast<long long>(limit)),
                       kBLoadRefused);
  }
  static_cast<void>(probe.Close());
  file.BLoad(path);  // its own errors for a file that cannot be read
}

}  // namespace qvttools
