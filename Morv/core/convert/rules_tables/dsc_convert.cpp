// Text descriptors, line by line (CR LF, a line feed alone is taken too): flags and a second
// number; the title; the table names; the keys (first field, unused); the field count; per
// field length and type; per field the OEM label, five numbers (the fifth's low six bits are
// the flags), formula, plausibility minimum and maximum; a count of unused pairs; one
// unused word; the symbols. Values are separated by commas; quoted texts lose their quotes.
// Every count is bounded before it sizes anything.
#include <cstdlib>
#include <limits>
#include <vector>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/convert/rules_tables/descriptor_convert.h"
#include "Morv/core/convert/rules_tables/descriptor_parts.h"
#include "Qvtappl/docs/data_doc.h"
#include "platform/text/codepage.h"

namespace morvconvert {

namespace {

constexpr int kMaxTables = 15;
constexpr int kMaxKeys = 10;
constexpr int kMaxFields = 200;
constexpr int kMaxPairs = 9;
constexpr int kLabelValues = 9;
constexpr int kLabelFlagValue = 5;
constexpr int kFlagBits = 0x3F;

struct DscValue {
  std::string text;
  long long number = 0;
};

// The lines of a descriptor; a missing line or one with too few values fails with the
// offset of the line.
class DscLines {
 public:
  explicit DscLines(std::string_view text) : text_(text) {}

  bool Next(std::size_t count) {
    lineStart_ = at_;
    if (at_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(at_, end - at_);
    at_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    values_.clear();
    std::size_t pos = 0;
    while (true) {
      DscValue value;
      while (pos < line.size() && line[pos] == ' ') ++pos;
      std::size_t stop = 0;
      if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        if (close == std::string_view::npos) return false;
        value.text.assign(line.substr(pos + 1, close - pos - 1));
        stop = line.find(',', close + 1);
      } else {
        stop = line.find(',', pos);
        value.text.assign(line.substr(pos, stop == std::string_view::npos ? std::string_view::npos : stop - pos));
        value.number = std::strtoll(value.text.c_str(), nullptr, 10);
      }
      values_.push_back(std::move(value));
      if (stop == std::string_view::npos) break;
      pos = stop + 1;
    }
    return values_.size() >= count;
  }
  // A number that must lie within [low, high].
  bool Number(std::size_t i, long long low, long long high, int* out) const {
    const long long value = values_[i].number;
    if (value < low || value > high) return false;
    *out = static_cast<int>(value);
    return true;
  }
  const std::string& Text(std::size_t i) const { return values_[i].text; }
  std::size_t LineStart() const { return lineStart_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t lineStart_ = 0;
  std::vector<DscValue> values_;
};

constexpr long long kIntLimit = std::numeric_limits<int>::max();

}  // namespace

ConvertOutcome ConvertDscText(CMorvDBDoc& doc, std::string_view text, const std::string& name) {
  DscLines lines(text);
  const auto damaged = [&] { return DamagedAt(name, lines.LineStart()); };
  DescriptorParts parts;
  int second = 0;
  if (!lines.Next(2) || !lines.Number(0, -kIntLimit, kIntLimit, &parts.flags) ||
      !lines.Number(1, -kIntLimit, kIntLimit, &second))
    return damaged();
  parts.second = second;
  if (!lines.Next(1)) return damaged();  // the title, not used

  int tables = 0;
  if (!lines.Next(1) || !lines.Number(0, 0, kMaxTables, &tables)) return damaged();
  for (int i = 0; i < tables; ++i) {
    if (!lines.Next(1)) return damaged();
    parts.tableNames.push_back(lines.Text(0));
  }
  int keys = 0;
  if (!lines.Next(1) || !lines.Number(0, 0, kMaxKeys, &keys)) return damaged();
  for (int k = 0; k < keys; ++k) {
    DescriptorKey key;
    if (!lines.Next(2) || !lines.Number(0, -kIntLimit, kIntLimit, &key.firstField)) return damaged();
    parts.keys.push_back(key);
  }
  int fields = 0;
  if (!lines.Next(2) || !lines.Number(0, 0, kMaxFields, &fields)) return damaged();
  parts.fields.resize(static_cast<std::size_t>(fields));
  for (DescriptorField& field : parts.fields) {
    if (!lines.Next(2) || !lines.Number(0, -kMaxFieldLength, kMaxFieldLength, &field.length) ||
        !lines.Number(1, -kMaxTypeCode, kMaxTypeCode, &field.type))
      return damaged();
    if (field.length < 0) {
      field.length = -field.length;
      field.flags |= kFieldNegativeLength;
    }
    if (field.type < 0) {
      field.type = -field.type;
      field.flags |= kFieldNegativeType;
    }
  }
  for (DescriptorField& field : parts.fields) {
    int flags = 0;
    if (!lines.Next(kLabelValues) || !lines.Number(kLabelFlagValue, -kIntLimit, kIntLimit, &flags)) return damaged();
    field.flags |= flags & kFlagBits;
    // Labels are OEM text; the code-page layer carries characters 1252 lacks by its rule.
    field.label = platform::Cp850ToCp1252(lines.Text(0));
    field.formula = lines.Text(6);
    field.plausibility = lines.Text(7) + "\\" + lines.Text(8);
  }
  int pairs = 0;
  if (!lines.Next(1) || !lines.Number(0, 0, kMaxPairs, &pairs)) return damaged();
  for (int p = 0; p < pairs; ++p) {
    if (!lines.Next(2)) return damaged();
  }
  if (!lines.Next(1)) return damaged();  // one word, not used
  for (DescriptorField& field : parts.fields) {
    if (!lines.Next(1)) return damaged();
    field.symbol = lines.Text(0);
  }
  if (auto problem = CheckKeys(parts)) return DamagedAt(name, lines.LineStart());

  // Table list: characters 5 and 6 of a long name, else "LEER" for all but the first.
  CString tableList;
  for (std::size_t i = 0; i < parts.tableNames.size(); ++i) {
    const std::string& table = parts.tableNames[i];
    if (table.size() >= 6) {
      tableList += LowerTwo(table.substr(4, 2));
    } else {
      tableList += i == 0 ? table : std::string("LEER");
    }
    tableList += "\r\n";
  }
  parts.tableList = tableList;
  if (second == 3) parts.blockSize = 256;
  if (parts.tableNames.size() > 1) parts.chainingBySecondTable = true;
  // Formulas of the previous generation are kept as comments for the designer to port.
  for (const DescriptorField& field : parts.fields) {
    if (!field.formula.empty()) parts.globals += "// " + field.symbol + " = " + field.formula + "\r\n";
  }
  ApplyDescriptor(doc, parts, /*withKeyFlags=*/false);
  return std::nullopt;
}

ConvertOutcome ConvertDscFile(CMorvDBDoc& doc, const std::string& path) {
  SetDescriptorNames(doc, FileNameOf(path));
  const auto text = ReadWholeFile(path);
  if (!text) return ConvertFailure{"cannot read file " + FileNameOf(path)};
  return ConvertDscText(doc, *text, FileNameOf(path));
}

}  // namespace morvconvert
