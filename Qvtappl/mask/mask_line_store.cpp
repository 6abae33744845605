// The position lines of a mask: its line buffer, the kept undo copy and the record-link
// cache, each operation's error fatal as the mask's record operations are.
#include "Qvtappl/mask/mask_line_store.h"

#include <algorithm>

#include "Qvtappl/mask/mask_lines.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/qvterror.h"

// Passes line operations on to the current QVTBigBuf, which is a borrowed script buffer when one
// is set and own_ otherwise. Require is the gate: without a current buffer it ends in a fatal
// error, so Init comes before line work. Record positions live apart in links_, indexed by line
// number, and Insert and Delete do not shift them. Duplicate and Restore exchange own_ and spare_
// but leave links_ as it is.
MaskLineStore::MaskLineStore(QVTMask& mask) : mask_(mask) {}

MaskLineStore::~MaskLineStore() = default;

QVTBigBuf& MaskLineStore::Require() const {
  QVTBigBuf* current = Current();
  // A line operation before Init has no buffer to work on.
  if (current == nullptr) FatalError("QVTMask: Zeilenpuffer nicht angelegt (BBHInit fehlt)");
  return *current;
}

std::int32_t MaskLineStore::Init(std::int32_t lines, std::int32_t cacheBuffers) {
  return FatalOnQvtError([&] {
    // The size is fixed by the first call; later calls ignore both arguments and only empty what
    // exists.
    if (own_ == nullptr) {
      lines = std::max(lines, 1);
      links_.assign(static_cast<std::size_t>(lines) + 2, 0);
      own_ = std::make_unique<QVTBigBuf>(mask_, lines, cacheBuffers);
    }
    std::fill(links_.begin(), links_.end(), 0);
    linksInUse_ = 0;
    maxLine_ = Require().GetMaxLine();
    Require().SetCount(0);
    return maxLine_;
  });
}

void MaskLineStore::Read(std::int32_t n) {
  FatalOnQvtError([&] { Require().Read(n); });
}
void MaskLineStore::Write(std::int32_t n) {
  FatalOnQvtError([&] { Require().Write(n); });
}
void MaskLineStore::Insert(std::int32_t n) {
  FatalOnQvtError([&] { Require().Insert(n); });
}
void MaskLineStore::Delete(std::int32_t n) {
  FatalOnQvtError([&] { Require().Delete(n); });
}
std::int32_t MaskLineStore::Count() { return Require().GetCount(); }
std::int32_t MaskLineStore::SetCount(std::int32_t n) {
  return FatalOnQvtError([&] { return Require().SetCount(n); });
}
std::int32_t MaskLineStore::Search(const char* value, const char* text) {
  return FatalOnQvtError([&] { return Require().Search(value, text); });
}

void MaskLineStore::Clear() {
  // The count has to be 0 first, because ClearLinks(0) empties the buffer only when no lines are
  // left.
  FatalOnQvtError([&] { Require().SetCount(0); });
  ClearLinks(0);
}

std::int64_t MaskLineStore::SetRecordLink(std::int32_t n, std::int64_t position) {
  if (n >= 0 && n <= maxLine_ && !links_.empty()) {
    const auto index = static_cast<std::size_t>(n);
    links_[index] = position;
    if (position != 0 && linksInUse_ < index + 1) linksInUse_ = index + 1;  // ClearLinks stops there
  }
  return position;
}

std::int64_t MaskLineStore::RecordLink(std::int32_t n) const {
  if (n < 0 || n > maxLine_ || links_.empty()) return 0;
  return links_[static_cast<std::size_t>(n)];
}

void MaskLineStore::ClearLinksFrom(std::int32_t n) {
  if (!links_.empty()) {
    const auto from = static_cast<std::size_t>(std::max(n, 0));
    const std::size_t to = std::min({static_cast<std::size_t>(maxLine_) + 2, links_.size(), linksInUse_});
    for (std::size_t i = from; i < to; ++i) links_[i] = 0;
    // With the mark at 6, clearing from 3 zeroes entries 3 to 5 and lowers it to 3. If the loop
    // stopped short of the mark, later links may still be set and the mark stays.
    if (to == linksInUse_) linksInUse_ = std::min(linksInUse_, from);
  }
  QVTBigBuf* current = Current();
  if (n == 0 && current != nullptr && current->GetCount() == 0) FatalOnQvtError([&] { current->Clear(); });
}

void MaskLineStore::Duplicate() {
  FatalOnQvtError([&] {
    std::unique_ptr<QVTBigBuf> copy = Require().CloneLines();
    const int count = Require().GetCount();
    for (int line = 1; line <= count; ++line) {
      // Both buffers use the mask's record buffer as their transfer area: Read fills it and the
      // copy's Write takes the line from there. Afterwards it holds the last line copied.
      Require().Read(line);
      copy->Insert(line);
      copy->Write(line);
    }
    // There is one undo level: a buffer kept earlier is freed here.
    spare_ = std::move(own_);
    own_ = std::move(copy);
    borrowed_ = nullptr;  // the copy of the current buffer is current now
  });
}

void MaskLineStore::Restore() {
  // Restoring uses up the undo point, so a second call without a new Duplicate changes nothing.
  if (spare_ == nullptr) return;
  own_ = std::move(spare_);
  borrowed_ = nullptr;
}

bool MaskLineStore::SetCurrent(QVTBigBuf* lines) {
  if (lines != nullptr && &lines->Mask() != &mask_) return false;
  borrowed_ = lines == nullptr || Owns(lines) ? nullptr : lines;
  return true;
}

bool MaskLineStore::Owns(const QVTBigBuf* lines) const {
  return lines != nullptr && (lines == own_.get() || lines == spare_.get());
}
