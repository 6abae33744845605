// Reading of the GENERIC markers and field lists. Every refusal names the configuration
// line, since an installation writes these lists by hand.
#include "accounting_converter/generic_list.h"

#include "Qvtcom/text/trim_split.h"
#include "accounting_converter/converter_error.h"
#include "accounting_converter/text_rules.h"

namespace zorb {
namespace {

// Turns the configured marker strings and field lines into one GenericSettings.
// ReadGenericSettings fetches markers and switches from the sub-key map, then hands the lines of
// one transfer kind to ParseFieldList. That joins continued lines and gives each whole entry to
// ParseEntry, while DecimalIn checks the ranges of entry numbers and marker codes alike. The first
// faulty value ends the reading with an exception, so no partly filled settings come out.
constexpr int kMaxEntryWidth = 1023;
// Six bits of conversion type plus the four flags: 0x3F + 0x40 + 0x80 + 0x100 + 0x200 = 0x3FF.
constexpr int kMaxGenericType = 0x3FF;

[[noreturn]] void ListError(int line_number, const std::string& what) {
  throw ConverterError("Fehler in CONFIG - Zeile " + std::to_string(line_number) + ": " + what);
}

// A decimal number from `low` to `high` and nothing else.
bool DecimalIn(std::string_view text, int low, int high, int* value) {
  text = qvttext::Trim(text, qvttext::kBlankOrTab);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // At most nine digits, so the loop below cannot overflow an int (999999999 still fits). A lone
  // sign is refused as well, and `*value` stays untouched on every refusal.
  if (text.empty() || text.size() > 9) return false;
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (negative) number = -number;
  if (number < low || number > high) return false;
  *value = number;
  return true;
}

// Only the first three commas separate, so the text may contain commas itself: 10,2,0,"a,b" gives
// width 10, type 2, field 0 and the text a,b.
GenericEntry ParseEntry(std::string_view line, int line_number) {
  std::string_view parts[3];
  std::string_view rest = line;
  for (std::string_view& part : parts) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) ListError(line_number, "Feldeintrag mit weniger als vier Teilen");
    part = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
  }
  GenericEntry entry;
  if (!DecimalIn(parts[0], 0, kMaxEntryWidth, &entry.width)) ListError(line_number, Text1252("Breite ungültig"));
  if (!DecimalIn(parts[1], 0, kMaxGenericType, &entry.type)) ListError(line_number, Text1252("Typ ungültig"));
  if (!DecimalIn(parts[2], 0, kFieldCount - 1, &entry.field)) ListError(line_number, Text1252("Feldnummer ungültig"));
  std::string_view text = qvttext::Trim(rest, qvttext::kBlankOrTab);
  // The trim comes before the quotes are taken off, so blanks inside them survive. The size check
  // keeps a single quote character from counting as both ends.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  entry.text = std::string(text);
  return entry;
}

std::string Marker(const ConverterConfig& config, const char* sub_key) {
  const auto found = config.generic.find(sub_key);
  if (found == config.generic.end()) return {};
  const auto line = config.generic_lines.find(sub_key);
  return ParseMarkerCodes(found->second, line == config.generic_lines.end() ? 0 : line->second);
}

bool Flag(const ConverterConfig& config, const char* sub_key) {
  const auto found = config.generic.find(sub_key);
  return found != config.generic.end() && IntegerOf(found->second) != 0;
}

}  // namespace

std::string ParseMarkerCodes(std::string_view list, int line_number) {
  std::string characters;
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && (list[at] == ' ' || list[at] == ',' || list[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < list.size() && list[end] != ' ' && list[end] != ',' && list[end] != '\t') ++end;
    if (end == at) break;
    int code = 0;
    if (!DecimalIn(list.substr(at, end - at), 0, 255, &code))
      ListError(line_number, Text1252("Zeichencode ungültig: ") + std::string(list.substr(at, end - at)));
    // Tested before the append: the 80th code is still accepted, the 81st refused.
    if (characters.size() == kMaxMarkerCodes) ListError(line_number, "mehr als 80 Zeichencodes");
    characters += static_cast<char>(code);
    at = end;
  }
  return characters;
}

std::vector<GenericEntry> ParseFieldList(const std::vector<std::string>& lines, const std::vector<int>& line_numbers) {
  std::vector<GenericEntry> entries;
  std::string joined;
  bool joining = false;
  int first_line = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = i < line_numbers.size() ? line_numbers[i] : static_cast<int>(i + 1);
    std::string_view line = lines[i];
    if (!joining) {
      // Skipping applies only where an entry starts: while joining, a line beginning with "*" is
      // content and an empty line ends the entry.
      if (line.empty() || line[0] == '*' || line[0] == '\'') continue;
      joined.clear();
      first_line = number;
    }
    // Whatever follows the backslash is dropped: "10,2,\" and then "115,x" become "10,2,115,x",
    // and errors name the first of the two lines.
    const std::size_t cut = line.find('\\');
    joining = cut != std::string_view::npos;
    joined.append(line.substr(0, joining ? cut : line.size()));
    if (joined.size() > kMaxFieldListLine) ListError(first_line, Text1252("Feldeintrag länger als 1023 Zeichen"));
    if (!joining) entries.push_back(ParseEntry(joined, first_line));
  }
  // A backslash on the last line has nothing to join; the entry collected so far still counts.
  if (joining) entries.push_back(ParseEntry(joined, first_line));
  return entries;
}

GenericSettings ReadGenericSettings(const ConverterConfig& config, int kind) {
  GenericSettings settings;
  settings.rec_head = Marker(config, "RECHEAD");
  settings.rec_sep = Marker(config, "RECSEP");
  settings.field_sep = Marker(config, "FIELDSEP");
  settings.field_last = Marker(config, "FIELDLAST");
  settings.start_num = Marker(config, "FIELDSTARTNUM");
  settings.end_num = Marker(config, "FIELDENDNUM");
  settings.start_text = Marker(config, "FIELDSTARTTEXT");
  settings.end_text = Marker(config, "FIELDENDTEXT");
  settings.start_date = Marker(config, "FIELDSTARTDATE");
  settings.end_date = Marker(config, "FIELDENDDATE");
  settings.compact = Flag(config, "COMPACTFIELDS");
  settings.skip_zero = Flag(config, "SKIPZERO");
  // Kinds 1 to 5 use the places 0 to 4; another kind leaves the entries empty, though the markers
  // have been checked by then.
  if (kind >= 1 && kind <= 5) {
    const auto k = static_cast<std::size_t>(kind - 1);
    settings.entries = ParseFieldList(config.generic_fields[k], config.generic_field_lines[k]);
  }
  return settings;
}

}  // namespace zorb
