// The position mask's line buffer as the buffer of the line editing: a line's key is the
// line key field (job field 101), its text the position text field (301) and its third
// field the quantity (102); a line read keeps the rest of its record in the mask's
// buffer, so writing it back changes only those fields and the record type.
#pragma once

#include <memory>

#include "Qvt/app/export.h"
#include "Qvt/app/qvt_verw_lines.h"

class DField;
class QVTBaseApp;
class QVTMask;

class QVT_APP_API MaskLineBuffer final : public PosLineBuffer {
 public:
  MaskLineBuffer(QVTMask& positions, DField* key, DField* text, DField* quantity);
  // The buffer of the application's position mask; null when it has no line buffer.
  static std::unique_ptr<MaskLineBuffer> Of(QVTBaseApp& app);

  std::int32_t Count() const override;
  std::int32_t MaxLines() const override;
  PosLine Read(std::int32_t n) const override;
  bool Write(std::int32_t n, const PosLine& line) override;
  bool Insert(std::int32_t n, const PosLine& line) override;
  bool Delete(std::int32_t n) override;

 private:
  // The mask's record buffer takes the line's fields (after reading line n when it exists).
  void Load(std::int32_t n, const PosLine& line);

  QVTMask& positions_;
  DField* fields_[3];
};
