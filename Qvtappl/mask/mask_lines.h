// QVTBigBuf: the line buffer of a mask (the position lines of a document). A line holds
// one record in the mask's record layout; the mask's record buffer is the buffer's input
// and output area. Reading a line also selects its record type (the record-type byte)
// when the definition has record types.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvtappl/export.h"
#include "Qvtdb/records/big_buf.h"

class QVTMask;

class QVTAPPL_API QVTBigBuf : public BigBuf {
 public:
  // REQUIRES: the mask's record buffer is set up; lines >= 1.
  QVTBigBuf(QVTMask& mask, std::int32_t lines, std::int32_t cacheBuffers);

  void Clear() override;
  void Read(int line) override;
  // Reads lines 1 to count in turn; the first line number at which the text at value
  // (a place in the mask's record buffer) equals text; -1 when none does.
  virtual std::int32_t Search(const char* value, const char* text);
  // A new, empty line buffer of the same mask and geometry.
  std::unique_ptr<QVTBigBuf> CloneLines() const;

  QVTMask& Mask() const { return mask_; }
  std::int32_t Lines() const { return lines_; }
  std::int32_t CacheBuffers() const { return cacheBuffers_; }

 private:
  QVTMask& mask_;
  std::int32_t lines_;
  std::int32_t cacheBuffers_;
};
