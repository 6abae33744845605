// RivoFile's records: reading one record's lines into the values of its kind, and copying
// values into the linked fields. A record is read line by line until a marker line; the
// end flag follows the file handle's, which is set with the last line, so a file that
// ends with a marker gives kEnd at the next call. Symbol files: rivo_symbols.cpp.
#include "Qvtdb/tables/rivo_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/fields/dbfield.h"
#include "platform/text/codepage.h"

namespace {

constexpr std::string_view kRivoBinStart = "*bin*";
constexpr std::string_view kRivoBinEnd = "*endbin*";
constexpr std::string_view kRivoMarkers[RivoFile::kKinds] = {"*eor*", "*faktu*", "*text*"};
constexpr int kRivoLineBuffer = 4096;

// The value of each byte as a hex digit of a binary value's line (0-9, A-F), else -1.
constexpr std::array<signed char, 256> kHexDigits = [] {
  std::array<signed char, 256> digits{};
  for (signed char& digit : digits) digit = -1;
  for (int c = '0'; c <= '9'; ++c) digits[static_cast<std::size_t>(c)] = static_cast<signed char>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) digits[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'A' + 10);
  return digits;
}();

std::string_view RivoTrimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A number as a record holds it: blanks, an optional minus, digits with at most one
// decimal point among them.
bool IsPlainNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (text[i] == '-') ++i;
  bool digit = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Puts a value (not binary) into its field. Numbers are converted as the field formats
// them, except where that would change a record that is written out and read in again:
// an empty value leaves the field empty (not 0), and a number that the field can hold as
// it stands keeps its bytes (left-aligned as a text assignment leaves it, or filling the
// field's width, right-aligned or with leading zeros), as long as it is the number the
// conversion would give. A right-aligned number narrower than the field came from a field
// of another width and is aligned anew.
const char* StoreRivoValue(DBFieldBase& field, const SString& value) {
  const std::string_view text(value.Len() > 0 ? value.GetData() : "", static_cast<std::size_t>(value.Len()));
  const fieldtype type = field.GetType();
  if (text.empty() && (type == kFieldNumeric || type == kFieldYesNo)) return field.Copy("");
  const char* converted = field.Format(text.data());
  if (type == kFieldNumeric && text.size() <= static_cast<std::size_t>(field.GetLa()) &&
      (text.front() != ' ' || text.size() == static_cast<std::size_t>(field.GetLa())) && IsPlainNumber(text) &&
      qvtcom::ParseCDouble(converted) == qvtcom::ParseCDouble(text.data()))
    return field.Copy(text.data());
  return converted;
}

}  // namespace

RivoFile::RivoFile() = default;

RivoFile::~RivoFile() = default;

int RivoFile::OpenRivo(const char* name) {
  const int result = Open(name, kShareDenyWrite, kRivoLineBuffer);
  SetCRLF();
  end_ = 0;
  line_ = 0;
  return result;
}

bool RivoFile::ReadLine(std::string& line, bool convert) {
  try {
    Get(line);
  } catch (const QVTFileError&) {
    end_ = 1;
    return false;
  }
  end_ = FEof();
  ++line_;
  if (convert && oem_ != 0 && !line.empty()) platform::Cp850ToCp1252InPlace(line.data(), line.size());
  return true;
}

int RivoFile::ReadRecord(int kind) {
  if (end_ != 0) return kEnd;
  std::vector<SString>& values = values_[kind];
  const int wanted = symbol_count_[kind];
  int read = 0;
  int result = kEndOfGroup;
  // Lines are read into texts kept from line to line; only a value becomes a string of
  // its own, markers and the parts of a binary value cost no allocation.
  std::string& line = line_text_;
  for (;;) {
    if (!ReadLine(line, true)) {
      result = kEnd;
      break;
    }
    std::string_view text = line;
    if (!text.empty() && text.front() == '*') {
      if (text == kRivoBinStart) {
        // The first line after "*bin*" always belongs to the value, the others up to
        // "*endbin*" or the end of the file; they are taken as they are.
        std::string& joined = joined_text_;
        joined.assign(text);
        std::string& part = part_text_;
        bool first = true;
        bool failed = false;
        while (first || end_ == 0) {
          if (!ReadLine(part, false)) {
            failed = true;
            break;
          }
          if (!first && part == kRivoBinEnd) break;
          joined += part;
          first = false;
        }
        if (failed) {
          result = kEnd;
          break;
        }
        text = joined;
      } else {
        const std::string_view trimmed = RivoTrimmed(text);
        int marker = -1;
        for (int k = 0; k < kKinds; ++k)
          if (trimmed == kRivoMarkers[k]) marker = k;
        if (marker >= 0) {
          result = marker;
          break;
        }
      }
    }
    if (read < wanted) {
      const std::string_view value = RivoTrimmed(text);
      SString& slot = values[static_cast<std::size_t>(read++)];
      // A value as long as the one before it in its place (a number, a date, a code) is
      // copied into that buffer, made private first: most values of a long file then
      // cost no allocation.
      if (!value.empty() && static_cast<std::size_t>(slot.Len()) == value.size())
        std::memcpy(slot.GetBuffer(), value.data(), value.size());
      else
        slot.Assign(value.data(), static_cast<int>(value.size()));
    }
  }
  for (int i = read; i < wanted; ++i) values[static_cast<std::size_t>(i)] = SString();
  return result;
}

int RivoFile::AllocPrimaryKeyFieldLinks(int kind, int n) {
  key_links_[kind].assign(static_cast<std::size_t>(n), -1);
  key_link_count_[kind] = n;
  return n;
}

int RivoFile::CopyKeyFields(int kind) {
  bool all_empty = true;
  for (int i = 0; i < key_link_count_[kind]; ++i) {
    const std::int32_t symbol = key_links_[kind][static_cast<std::size_t>(i)];
    if (symbol < 0 || symbol >= symbol_count_[kind]) continue;
    DBFieldBase* field = field_links_[kind][static_cast<std::size_t>(symbol)];
    if (field == nullptr) continue;
    const char* converted = StoreRivoValue(*field, values_[kind][static_cast<std::size_t>(symbol)]);
    // An empty number stays empty in the field but is the key 0, as the index compares it.
    const fieldtype type = field->GetType();
    if (converted[0] != 0 || type == kFieldNumeric || type == kFieldYesNo) all_empty = false;
  }
  return key_link_count_[kind] > 0 && all_empty ? 1 : 0;
}

int RivoFile::CopyFields(int kind) {
  for (int i = 0; i < symbol_count_[kind]; ++i) {
    DBFieldBase* field = field_links_[kind][static_cast<std::size_t>(i)];
    if (field == nullptr) continue;
    const SString& value = values_[kind][static_cast<std::size_t>(i)];
    const std::string_view text(value.Len() > 0 ? value.GetData() : "",
                                static_cast<std::size_t>(value.Len()));
    if (text.substr(0, kRivoBinStart.size()) == kRivoBinStart) {
      if (field->GetData() == nullptr) continue;
      field->Clear();
      qvtdb::DecodeRivoBinaryInto(text, field->GetData(), field->GetLa());
    } else {
      StoreRivoValue(*field, value);
    }
  }
  return 0;
}

namespace qvtdb {

int DecodeRivoBinaryInto(std::string_view value, char* bytes, int capacity) {
  std::string_view rest = value.substr(std::min(value.size(), kRivoBinStart.size()));
  // The count: decimal digits, at most the capacity (more digits cannot raise it).
  long long count = 0;
  std::size_t i = 0;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
    count = std::min<long long>(count * 10 + (rest[i] - '0'), capacity);
    ++i;
  }
  const std::size_t semicolon = rest.find(';');
  if (semicolon == std::string_view::npos || count <= 0) return 0;
  // Pairs of hex digits (capitals only, as written), each followed by an optional blank;
  // the first that is no pair ends the bytes.
  const char* p = rest.data() + semicolon + 1;
  const char* const end = rest.data() + rest.size();
  long long b = 0;
  // As written, each pair has its blank (the last one's may have been trimmed): while
  // the text holds them so, all pairs but the last are taken three characters at a time
  // with no test of the end.
  if (end - p + 1 >= count * 3) {
    for (; b < count - 1; ++b, p += 3) {
      const int high = kHexDigits[static_cast<unsigned char>(p[0])];
      const int low = kHexDigits[static_cast<unsigned char>(p[1])];
      if ((high | low) < 0 || p[2] != ' ') break;
      bytes[b] = static_cast<char>(high << 4 | low);
    }
  }
  std::memset(bytes + b, 0, static_cast<std::size_t>(count - b));
  for (; b < count && end - p >= 2; ++b) {
    const int high = kHexDigits[static_cast<unsigned char>(p[0])];
    const int low = kHexDigits[static_cast<unsigned char>(p[1])];
    if ((high | low) < 0) break;
    bytes[b] = static_cast<char>(high << 4 | low);
    p += 2;
    if (p < end && *p == ' ') ++p;
  }
  return static_cast<int>(count);
}

std::string DecodeRivoBinary(std::string_view value, int capacity) {
  std::string bytes(static_cast<std::size_t>(std::max(capacity, 0)), '\0');
  bytes.resize(static_cast<std::size_t>(DecodeRivoBinaryInto(value, bytes.data(), capacity)));
  return bytes;
}

}  // namespace qvtdb
