// MaskLineStore: the position lines a mask carries for a document. It owns the mask's
// line buffer (a QVTBigBuf over the mask's record buffer, made by Init), the kept copy of
// it an undo goes back to, and the record-link cache (one record position per line); a
// script may make a buffer of its own current for the mask without giving it away.
//
// Errors of the line buffer are fatal (FatalError), as the mask's record operations are;
// so is a line operation before Init. Used by the mask's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtappl/export.h"

class QVTBigBuf;
class QVTMask;

class QVTAPPL_API MaskLineStore {
 public:
  explicit MaskLineStore(QVTMask& mask);
  ~MaskLineStore();
  MaskLineStore(const MaskLineStore&) = delete;
  MaskLineStore& operator=(const MaskLineStore&) = delete;

  // Makes the line buffer (at least one line) on the first call, empties it and clears
  // every record link; answers the last line it can hold.
  std::int32_t Init(std::int32_t lines, std::int32_t cacheBuffers);
  // Line n into or out of the mask's record buffer, a line inserted or deleted at n.
  void Read(std::int32_t n);
  void Write(std::int32_t n);
  void Insert(std::int32_t n);
  void Delete(std::int32_t n);
  std::int32_t Count();
  std::int32_t SetCount(std::int32_t n);
  // The first line 1 to count whose text at value equals text; -1 for none.
  std::int32_t Search(const char* value, const char* text);
  // No lines, no record links.
  void Clear();
  bool IsValid() const { return Current() != nullptr; }
  std::int32_t MaxLine() const { return maxLine_; }
  // The record position of line n (0 to MaxLine(); 0 outside or before Init).
  std::int64_t SetRecordLink(std::int32_t n, std::int64_t position);
  std::int64_t RecordLink(std::int32_t n) const;
  // The record links from line n on go to 0; from 0 with no lines left the buffer is
  // emptied as well.
  void ClearLinks(std::int32_t n) {
    // Every record read clears the links behind its document's last line, and mostly
    // none of them is set: that takes no call.
    if (n > 0 && static_cast<std::size_t>(n) >= linksInUse_) return;
    ClearLinksFrom(n);
  }
  // Keeps the line buffer as an undo point and goes on with a copy of it.
  void Duplicate();
  // Goes back to the kept line buffer.
  void Restore();
  // The line buffer the operations work on (null before Init): the mask's own, or one a
  // script made current. A script's buffer stays its own: the store never frees it.
  QVTBigBuf* Current() const { return borrowed_ != nullptr ? borrowed_ : own_.get(); }
  // Makes lines current without copying or freeing either buffer; null or a buffer the
  // store owns goes back to the mask's own. False, nothing changed, for a buffer made for
  // another mask: its lines would land in that mask's record buffer.
  bool SetCurrent(QVTBigBuf* lines);
  // True for the buffers the store frees itself (its own and the kept undo point).
  bool Owns(const QVTBigBuf* lines) const;

 private:
  // ClearLinks when links from n on may be set, or n is 0.
  void ClearLinksFrom(std::int32_t n);
  // The current buffer; fatal when Init has not made one yet.
  QVTBigBuf& Require() const;

  QVTMask& mask_;
  std::unique_ptr<QVTBigBuf> own_;
  std::unique_ptr<QVTBigBuf> spare_;
  QVTBigBuf* borrowed_ = nullptr;  // a script's buffer made current, not owned
  std::vector<std::int64_t> links_;
  // Every link from this index on is 0: clearing the links after a document's last line,
  // as each record read does, touches only those that were set.
  std::size_t linksInUse_ = 0;
  std::int32_t maxLine_ = 0;
};
