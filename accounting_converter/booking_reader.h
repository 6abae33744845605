// The booking text file's lines turned into the field table. A line is a sequence of
// groups "nnn" field number, "lll" value length, "ttt" value type, then the value; the
// group with field number 0 or the end of the line ends it. Entries keep their values
// until a later line carries the same field (for the type RIVO the entries are filled in
// the order of the groups, and the reader keeps the transfer kind, summing flag and date).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorb {

inline constexpr int kFieldCount = 1000;
inline constexpr int kBlockEndField = 998;

struct FieldEntry {
  int length = 0;
  int type = 0;
  std::string value;
};

// What the reader keeps while reading, for RIVO and HS3.
struct ReaderNotes {
  int rivo_kind = 0;
  int rivo_summing = 0;
  std::string rivo_date;
  bool saw_295 = false;
  bool saw_296 = false;
};

// One group of a line, found in place.
struct BookingGroup {
  int field = 0;
  int type = 0;
  std::string_view value;
};

// Reads a three-character number: digits accumulate; a blank ends the number once the
// value is above 0; a "-" anywhere makes it negative; other characters are skipped.
int ReadGroupNumber(std::string_view three);

class BookingReader {
 public:
  BookingReader(int buf_len, bool rivo);

  // Fills the field table from one line (without its line break); returns the number of
  // groups. `line_number` (from 1) names the line in errors. Throws ConverterError for a
  // line of BUFLEN characters or more, a negative field number or length, and a value
  // running past the line's end.
  int ReadLine(std::string_view line, long line_number);

  const FieldEntry& Field(int number) const { return fields_[static_cast<std::size_t>(number)]; }
  const std::string& Value(int number) const { return Field(number).value; }
  void SetValue(int number, std::string value);
  const ReaderNotes& notes() const { return notes_; }

 private:
  int buf_len_;
  bool rivo_;
  std::vector<FieldEntry> fields_;
  ReaderNotes notes_;
};

// Walks a raw line up to the group with the field number; false when the line has none
// (or is malformed before it). Never reads past the line.
bool FindGroup(std::string_view line, int field, BookingGroup* group);

}  // namespace zorb
