// The line buffer of a mask (QVTBigBuf) and the mask's BBH operations over it with the
// record-link cache (one record position per line).
#include "Qvtappl/mask/mask_lines.h"

#include <algorithm>
#include <cstring>

#include "Qvtappl/mask/qvt_mask.h"

QVTBigBuf::QVTBigBuf(QVTMask& mask, std::int32_t lines, std::int32_t cacheBuffers)
    : BigBuf(mask.RecordBuffer(), mask.bufferLength_, lines, cacheBuffers),
      mask_(mask),
      lines_(lines),
      cacheBuffers_(cacheBuffers) {}

void QVTBigBuf::Clear() { BigBuf::Clear(); }

void QVTBigBuf::Read(int line) {
  BigBuf::Read(line);
  if (mask_.HasRecordTypes()) {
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

void QVTMask::MissingLines() {
  // A line operation before BBHInit has no buffer to work on.
  FatalError("QVTMask: Zeilenpuffer nicht angelegt (BBHInit fehlt)");
}

std::int32_t QVTMask::BBHInit(std::int32_t lines, std::int32_t cacheBuffers) {
  return Fatal([&] {
    if (lines_ == nullptr) {
      lines = std::max(lines, 1);
      recordLinks_.assign(static_cast<std::size_t>(lines) + 2, 0);
      lines_ = std::make_unique<QVTBigBuf>(*this, lines, cacheBuffers);
    }
    std::fill(recordLinks_.begin(), recordLinks_.end(), 0);
    linksInUse_ = 0;
    maxLine_ = RequireLines().GetMaxLine();
    RequireLines().SetCount(0);
    return maxLine_;
  });
}

std::int32_t QVTMask::BBHRead(std::int32_t n) {
  Fatal([&] { RequireLines().Read(n); });
  return 0;
}
std::int32_t QVTMask::BBHWrite(std::int32_t n) {
  Fatal([&] { RequireLines().Write(n); });
  return 0;
}
std::int32_t QVTMask::BBHInsert(std::int32_t n) {
  Fatal([&] { RequireLines().Insert(n); });
  return 0;
}
std::int32_t QVTMask::BBHDelete(std::int32_t n) {
  Fatal([&] { RequireLines().Delete(n); });
  return 0;
}
std::int32_t QVTMask::BBHGetCount() { return RequireLines().GetCount(); }
std::int32_t QVTMask::BBHSetCount(std::int32_t n) {
  return Fatal([&] { return RequireLines().SetCount(n); });
}
std::int32_t QVTMask::BBHSearch(const char* value, const char* text) {
  return Fatal([&] { return RequireLines().Search(value, text); });
}

void QVTMask::BBHClear() {
  Fatal([&] { RequireLines().SetCount(0); });
  clearlink(0);
}

void QVTMask::clearlink(std::int32_t n) {
  if (!recordLinks_.empty()) {
    const auto from = static_cast<std::size_t>(std::max(n, 0));
    const std::size_t to = std::min({static_cast<std::size_t>(maxLine_) + 2, recordLinks_.size(), linksInUse_});
    for (std::size_t i = from; i < to; ++i) recordLinks_[i] = 0;
    if (to == linksInUse_) linksInUse_ = std::min(linksInUse_, from);
  }
  QVTBigBuf* current = CurrentLines();
  if (n == 0 && current != nullptr && current->GetCount() == 0) Fatal([&] { current->Clear(); });
}

void QVTMask::DupBigBuf() {
  Fatal([&] {
    std::unique_ptr<QVTBigBuf> copy = RequireLines().CloneLines();
    const int count = RequireLines().GetCount();
    for (int line = 1; line <= count; ++line) {
      RequireLines().Read(line);
      copy->Insert(line);
      copy->Write(line);
    }
    spareLines_ = std::move(lines_);
    lines_ = std::move(copy);
    borrowedLines_ = nullptr;  // the copy of the current buffer is current now
  });
}

void QVTMask::RestoreBigBuf() {
  if (spareLines_ == nullptr) return;
  lines_ = std::move(spareLines_);
  borrowedLines_ = nullptr;
}

bool QVTMask::SetCurrentLines(QVTBigBuf* lines) {
  if (lines != nullptr && &lines->Mask() != this) return false;
  borrowedLines_ = lines == nullptr || OwnsLines(lines) ? nullptr : lines;
  return true;
}
