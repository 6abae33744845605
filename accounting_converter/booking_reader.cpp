// The booking line parser: in place, one pass, no allocation beyond the entries' texts.
#include "accounting_converter/booking_reader.h"

#include "accounting_converter/converter_error.h"
#include "accounting_converter/text_rules.h"

namespace zorb {
namespace {

// Cuts a line into groups of a nine-character head and a value, and stores the values in a table
// that persists from line to line. ScanGroup does the cutting for both ReadLine, which stores each
// group and throws on a bad one, and FindGroup, which stores nothing and reports a bad one as not
// found. Each group moves the position on by at least nine, so both loops end.
constexpr std::size_t kGroupHead = 9;

enum class GroupStep { kGroup, kEnd, kBad };

struct GroupScan {
  GroupStep step;
  BookingGroup group;
  std::size_t next = 0;
  std::string fault_utf8;  // for kBad
};

// Reads the group at `pos`. A line that ends inside a number ends the number (a field
// number cut there ends the line).
GroupScan ScanGroup(std::string_view line, std::size_t pos) {
  auto number_at = [&](std::size_t at) {
    return at >= line.size() ? 0 : ReadGroupNumber(line.substr(at, 3));
  };
  GroupScan scan{GroupStep::kEnd, {}, pos, {}};
  const int field = number_at(pos);
  // A field number without digits, such as three blanks, also reads as 0 and ends the line.
  if (field == 0) return scan;
  const int length = number_at(pos + 3);
  const int type = number_at(pos + 6);
  if (field < 0 || length < 0) {
    scan.step = GroupStep::kBad;
    scan.fault_utf8 = "Feldnummer oder Länge negativ";
    return scan;
  }
  const std::size_t value_at = pos + kGroupHead;
  // The first test must come first: with fewer than nine characters left, the unsigned subtraction
  // would wrap to a huge number and pass the second.
  if (value_at > line.size() || line.size() - value_at < static_cast<std::size_t>(length)) {
    scan.step = GroupStep::kBad;
    scan.fault_utf8 = "Feld " + std::to_string(field) + " reicht über das Zeilenende";
    return scan;
  }
  scan.step = GroupStep::kGroup;
  scan.group = BookingGroup{field, type, line.substr(value_at, static_cast<std::size_t>(length))};
  // For "010003001ABC" at position 0 the field is 10, the length 3, the type 1, the value "ABC"
  // and the next position 12.
  scan.next = value_at + static_cast<std::size_t>(length);
  return scan;
}

}  // namespace

int ReadGroupNumber(std::string_view three) {
  int value = 0;
  bool negative = false;
  for (char c : three) {
    if (c == '\0') break;
    // Leading blanks are skipped while the value is 0: "  7" gives 7, but "1 2" stops at 1.
    if (c == ' ' && value > 0) break;
    if (c == '-') negative = true;
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

BookingReader::BookingReader(int buf_len, bool rivo) : buf_len_(buf_len), rivo_(rivo), fields_(kFieldCount) {}

void BookingReader::SetValue(int number, std::string value) {
  FieldEntry& entry = fields_[static_cast<std::size_t>(number)];
  // The length is taken before the move empties the value; the entry's type stays as it was.
  entry.length = static_cast<int>(value.size());
  entry.value = std::move(value);
}

int BookingReader::ReadLine(std::string_view line, long line_number) {
  if (line.size() >= static_cast<std::size_t>(buf_len_))
    throw ConverterError(Text1252("Pufferüberlauf beim Einlesen der Daten"));
  int groups = 0;
  std::size_t pos = 0;
  for (;;) {
    const GroupScan scan = ScanGroup(line, pos);
    if (scan.step == GroupStep::kEnd) break;
    if (scan.step == GroupStep::kBad)
      throw ConverterError(Text1252("Fehler in Zeile ") + std::to_string(line_number) +
                           Text1252(" der Eingabedatei: ") + Text1252(scan.fault_utf8.c_str()));
    const BookingGroup& group = scan.group;
    const int slot = rivo_ ? groups : group.field;
    // Three digits reach at most 999, so only a RIVO line with more than 1000 groups gets past the
    // table; its further groups are still counted and noted.
    if (slot < kFieldCount) {
      FieldEntry& entry = fields_[static_cast<std::size_t>(slot)];
      entry.length = static_cast<int>(group.value.size());
      entry.type = group.type;
      entry.value.assign(group.value);
    }
    if (rivo_) {
      if (group.field == 10) notes_.rivo_kind = IntegerOf(group.value);
      if (group.field == 15) notes_.rivo_summing = IntegerOf(group.value);
      // Field 198 replaces any date, while 105 only fills an empty one, so 198 wins in either
      // order.
      if (group.field == 198 || (group.field == 105 && notes_.rivo_date.empty()))
        notes_.rivo_date.assign(group.value);
    }
    if (group.field == 295) notes_.saw_295 = true;
    if (group.field == 296) notes_.saw_296 = true;
    ++groups;
    pos = scan.next;
  }
  return groups;
}

bool FindGroup(std::string_view line, int field, BookingGroup* group) {
  std::size_t pos = 0;
  for (;;) {
    const GroupScan scan = ScanGroup(line, pos);
    if (scan.step != GroupStep::kGroup) return false;
    if (scan.group.field == field) {
      *group = scan.group;
      // The value is a view into the caller's line and lasts only as long as that text.
      return true;
    }
    pos = scan.next;
  }
}

}  // namespace zorb
