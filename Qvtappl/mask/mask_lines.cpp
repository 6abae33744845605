// The line buffer of a mask (QVTBigBuf) over the mask's record buffer; the store that
// owns it is mask_line_store.cpp.
#include "Qvtappl/mask/mask_lines.h"

#include <cstring>

#include "Qvtappl/mask/qvt_mask.h"

// Ties a BigBuf to the mask's record buffer, so each line read lands where the mask's fields look.
// Search builds on Read and therefore leaves the matching line, or the last one tried, in that
// buffer.
QVTBigBuf::QVTBigBuf(QVTMask& mask, std::int32_t lines, std::int32_t cacheBuffers)
    : BigBuf(mask.RecordBuffer(), mask.bufferLength_, lines, cacheBuffers),
      mask_(mask),
      lines_(lines),
      cacheBuffers_(cacheBuffers) {}

void QVTBigBuf::Clear() { BigBuf::Clear(); }

void QVTBigBuf::Read(int line) {
  BigBuf::Read(line);
  if (mask_.HasRecordTypes()) {
    // Unsigned, so a byte above 127 cannot turn negative and pass the range check; types out of
    // range select 0.
    const int type = static_cast<unsigned char>(mask_.RecordBuffer()[1]);
    mask_.SetRecType(type < QVTDBDoc::kRecordTypes ? type : 0);
  }
}

std::int32_t QVTBigBuf::Search(const char* value, const char* text) {
  const int count = GetCount();
  for (int line = 1; line <= count; ++line) {
    Read(line);
    if (std::strcmp(value, text) == 0) return line;
  }
  return -1;
}

std::unique_ptr<QVTBigBuf> QVTBigBuf::CloneLines() const {
  return std::make_unique<QVTBigBuf>(mask_, lines_, cacheBuffers_);
}
