// The position mask's line buffer as the buffer of the line editing: field i of a line is
// the i-th field behind the line-item window's columns (line_layout.h; field 0
// the line key field, job field 101), and a text line is its key and the position text
// field (301). A line read keeps the rest of its record in the mask's buffer, so writing
// it back changes only those fields and the record type. Fields a line must keep that no
// column shows (the second line key, job field 132) follow the columns in an article
// line's fields; they are not edited. What a hook writes into the record's other fields
// while it holds the line stays with the line (PosLine::hookValues).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Qvt/app/export.h"
#include "Qvt/app/lines/pos_line_editor.h"

class DField;
class QVTApp;
class QVTMask;

class QVT_APP_API MaskLineBuffer final : public PosLineBuffer {
 public:
  // fields[0] is the key field; text the position text field; carried the fields kept
  // behind the columns; moreTexts the text fields of a text line after the position
  // text. Null fields read empty.
  MaskLineBuffer(QVTMask& positions, std::vector<DField*> fields, DField* text, std::vector<DField*> carried = {},
                 std::vector<DField*> moreTexts = {});
  // The buffer of the application's position mask over the window's columns; null when
  // it has no line buffer.
  static std::unique_ptr<MaskLineBuffer> Of(QVTApp& app);

  std::int32_t Count() const override;
  std::int32_t MaxLines() const override;
  PosLine Read(std::int32_t n) const override;
  bool Write(std::int32_t n, const PosLine& line) override;
  bool Insert(std::int32_t n, const PosLine& line) override;
  bool Delete(std::int32_t n) override;
  // The editable fields of an article line (the key included).
  std::size_t LineFields() const { return fields_.size(); }
  // Whether each text field of a text line (the position text first) carries flag 0x10,
  // a text that goes on in the next text field.
  std::vector<bool> MultiLineText() const;
  // The line the mask's record buffer holds now (after a look-up copied into it).
  PosLine Current() const;
  // The mask's record buffer takes line as line n (n behind the lines: a new line),
  // without writing it.
  void Hold(std::int32_t n, const PosLine& line) override;
  // The held line with what a hook wrote into the record's other fields since Hold.
  std::optional<PosLine> Held() const override;
  // The field behind an article line's field index; null without one.
  DField* FieldAt(std::size_t index) const;
  // Where field stands in an article line's fields; none when the line has no such field.
  std::optional<std::size_t> IndexOf(const DField* field) const;

 private:
  // The mask's record buffer takes the line's fields (after reading line n when it exists).
  void Load(std::int32_t n, const PosLine& line);
  // The fields a line of the record type is made of.
  std::vector<DField*> FieldsOf(std::int32_t recordType) const;
  // The record's fields that are none of a line's fields, by number, with their values.
  std::vector<std::pair<std::int32_t, std::string>> OtherValues(std::int32_t recordType) const;

  QVTMask& positions_;
  std::vector<DField*> fields_;
  DField* text_;
  std::vector<DField*> carried_;
  std::vector<DField*> moreTexts_;
  // The held line's own values of the other fields and the values those fields had
  // when it was held.
  std::vector<std::pair<std::int32_t, std::string>> heldValues_;
  std::vector<std::pair<std::int32_t, std::string>> heldOthers_;
};
