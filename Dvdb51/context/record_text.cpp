// The record texts of file contexts: reading a record into the fields and writing it
// back by storage kind, storing a text into a field (cut, dates normalised) and a field's
// text as a part of a key (dates year first, numbers zero-filled).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Dvdb51/context/file_context.h"
#include "Dvdb51/context/process_fields.h"
#include "Dvdb51/descriptor/descriptor_text.h"
#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/record_file.h"
#include "Qvtdb/fields/dbfield.h"
#include "platform/files/file.h"

namespace dvdb51 {
namespace {

// Upper limit for a long text that runs on over the fields behind it.
constexpr int kLongTextLimit = 78;
constexpr std::size_t kDatLineLength = 255;

struct Date {
  int day = 0;
  int month = 0;
  int year = 0;
};

// Reads "%d.%d.%d" or six digits (day, month, year of two digits each): false when the
// text is neither.
bool ParseDate(const char* text, Date* date) {
  // Blanks around the date do not count, and on a false answer the date is left untouched.
  std::string_view s(text);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // "311299" gives day 31, month 12, year 99. Eight digits without dots do not match here and fail
  // below at the missing dot.
  if (s.size() == 6 &&
      std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    date->day = (s[0] - '0') * 10 + (s[1] - '0');
    date->month = (s[2] - '0') * 10 + (s[3] - '0');
    date->year = (s[4] - '0') * 10 + (s[5] - '0');
    return true;
  }
  int parts[3] = {0, 0, 0};
  std::size_t at = 0;
  for (int p = 0; p < 3; ++p) {
    if (at >= s.size() || s[at] < '0' || s[at] > '9') return false;
    long long value = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
      // The cap keeps a long run of digits from overflowing; a capped day or month fails the range
      // check later.
      value = std::min<long long>(value * 10 + (s[at] - '0'), 1000000);
      ++at;
    }
    parts[p] = static_cast<int>(value);
    // Only the first two numbers need a dot behind them. Text after the year is ignored, so
    // "1.2.2003 x" reads like "1.2.2003".
    if (p < 2) {
      if (at >= s.size() || s[at] != '.') return false;
      ++at;
    }
  }
  *date = {parts[0], parts[1], parts[2]};
  return true;
}

// A coarse check that knows no month lengths except February's: 31.4. and 29.2. pass in any year,
// 30.2. does not.
bool ValidDayAndMonth(const Date& d) {
  return d.day >= 1 && d.day <= 31 && d.month >= 1 && d.month <= 12 &&
         !(d.month == 2 && d.day >= 30);
}

// An empty text counts as blank.
bool IsBlank(const char* text) {
  for (; *text != '\0'; ++text)
    if (*text != ' ') return false;
  return true;
}

std::string Printed(const char* format, int a, int b, int c) {
  char text[48];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

// A name that brings its own extension keeps it; a path without a dot gets ".DAT".
std::string FileContext::dat_path() const {
  std::string path = data_path_ + file_name_;
  if (path.find('.') == std::string::npos) path += ".DAT";
  return path;
}

// The number of characters field i may take, without the terminating zero. It exceeds the field's
// length only for this context's long-text field while the record type is text.
int FileContext::text_limit(int i) const {
  const ContextField& f = field(i);
  const ProcessFieldRef& long_text = long_text_field();
  if (long_text.owner == this && long_text.field == i && record_type_is_text()) {
    // The long text runs on over the following value buffers, never past the record.
    const int room = static_cast<int>(buffer_.size()) - 2 - f.offset;
    // With offset 20 and a buffer of 90 bytes the room is 68, so the terminating zero lands on
    // byte 88, the last of the record. With 200 bytes the limit of 78 applies.
    return std::max(f.length(), std::min(kLongTextLimit, room));
  }
  return f.length();
}

// Cuts the text to the limit, fills the rest with zeros and then brings a date into the form of
// the field's length.
void FileContext::field_from_text(int i, const char* text) {
  const ContextField& f = field(i);
  const int limit = text_limit(i);
  char* value = field_value(i);
  const std::size_t n = strnlen(text, static_cast<std::size_t>(limit));
  // memmove allows the text to lie in the record buffer itself.
  std::memmove(value, text, n);
  // Clears one byte more than the limit, so the value is terminated even when the text fills it.
  std::memset(value + n, 0, static_cast<std::size_t>(limit) + 1 - n);
  const ProcessFieldRef& record_type = record_type_field();
  // The record-type field keeps its text as given, even if its type code is that of a date.
  if (field_class(f.type_code()) != FieldClass::kDate ||
      (record_type.owner == this && record_type.field == i))
    return;
  Date d;
  // Text that is no date stays in the field as typed.
  if (!ParseDate(value, &d)) return;
  std::string normal;
  // A date with an impossible day or month empties the field, for example 12.13.2003.
  if (!ValidDayAndMonth(d)) {
    normal.clear();
  } else if (f.length() == 10) {
    // Two-digit years from 20 to 99 fall into the 1900s and 0 to 19 into the 2000s: "010203"
    // becomes "01.02.2003", while year 20 becomes 1920.
    if (d.year < 100) d.year += d.year > 19 ? 1900 : 2000;
    normal = Printed("%2.2d.%2.2d.%4.4d", d.day, d.month, d.year);
  } else if (f.length() == 8) {
    if (d.year > 99) d.year -= 1900;
    normal = Printed("%2.2d.%2.2d.%2.2d", d.day, d.month, d.year);
  } else {
    return;
  }
  normal.resize(std::min<std::size_t>(normal.size(), static_cast<std::size_t>(f.length())));
  std::memset(value, 0, static_cast<std::size_t>(f.length()) + 1);
  std::memcpy(value, normal.data(), normal.size());
}

// Turns the field into text whose order as characters follows the order of the values; a date of
// length 10 such as "24.12.1999" becomes "1999.12.24".
std::string FileContext::key_text(int i) {
  const ContextField& f = field(i);
  char* value = field_value(i);
  const FieldClass kind = field_class(f.type_code());
  // A blank number is formatted as zero through the value buffer itself, before the key part is
  // copied from it, so building a key can change the field.
  if ((kind == FieldClass::kNumeric || kind == FieldClass::kYesNo) && IsBlank(value)) {
    DBFieldBase number(f.length(), f.type_code());
    number.SetData(value);
    number.Format(0.0);
  }
  std::string part(value, strnlen(value, static_cast<std::size_t>(f.length())));
  Date d;
  if (kind == FieldClass::kDate && !IsBlank(value) && ParseDate(value, &d)) {
    if (f.length() == 10) return Printed("%4.4d.%2.2d.%2.2d", d.year, d.month, d.day);
    if (d.year > 1900) d.year -= 1900;
    return Printed("%2.2d.%2.2d.%2.2d", d.year, d.month, d.day);
  }
  // Pads a part that is followed by another, so that the next one starts at a fixed column: "AB"
  // of length 4 and then "7" give "AB  7". The last part stays unpadded.
  if ((f.flags & kFieldKeyContinues) != 0 && part.size() < static_cast<std::size_t>(f.length()))
    part.resize(static_cast<std::size_t>(f.length()), ' ');
  return part;
}

// Joins the fields from the key's first one on, up to and including the first without the continue
// flag. Callers must have checked n.
std::string FileContext::build_key(int n) {
  const Key& key = keys_[static_cast<std::size_t>(n - 1)];
  std::string text;
  for (int i = key.first_field; i <= field_count(); ++i) {
    text += key_text(i);
    if ((field(i).flags & kFieldKeyContinues) == 0) break;
  }
  // Bounds the text to one character less than kMaxKeyTextLength, however many fields the key
  // joins.
  if (text.size() > static_cast<std::size_t>(kMaxKeyTextLength - 1))
    text.resize(static_cast<std::size_t>(kMaxKeyTextLength - 1));
  if ((key.flags & 1) != 0) upper_case_key(&text);
  return text;
}

void upper_case_key(std::string* text) {
  for (char& c : *text) {
    // Compared as unsigned, since char may be signed and the umlaut codes would then be negative.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
    // The umlauts of code page 850.
    if (u == 0x84) c = static_cast<char>(0x8E);
    if (u == 0x94) c = static_cast<char>(0x99);
    if (u == 0x81) c = static_cast<char>(0x9A);
  }
}

// Complementing twice gives the byte back (0x41, 0xBE, 0x41), so the same call serves reading and
// writing. It stops at the terminating zero, which stays.
void FileContext::invert_texts() {
  for (int i = 1; i <= field_count(); ++i) {
    char* value = field_value(i);
    for (int c = 0; c < field(i).length() && value[c] != '\0'; ++c)
      value[c] = static_cast<char>(~static_cast<unsigned char>(value[c]));
  }
}

// Fills the fields only; position, locks and key texts are left to the caller. Answers 1 when the
// record cannot be read, and the fields then keep their old values.
int FileContext::get_record(std::int64_t position) {
  switch (storage_kind_) {
    case kStorageLines: {
      std::string bytes;
      if (!BLOAD(dat_path(), 0, &bytes)) return 1;
      std::string_view text = bytes;
      std::string line;
      for (int i = 1; i <= field_count(); ++i) {
        // A file with fewer lines than fields leaves the remaining fields empty.
        if (read_line(&text, kDatLineLength, &line) != 0) line.clear();
        line.resize(std::min(line.size(), static_cast<std::size_t>(field(i).length())));
        std::memset(field_value(i), 0, static_cast<std::size_t>(field(i).length()) + 1);
        std::memcpy(field_value(i), line.data(), line.size());
      }
      break;
    }
    case kStorageFixed: {
      // Read into a separate record first, so a failed read does not disturb the buffer.
      // open_files has made sure that the length fits.
      std::vector<char> record(static_cast<std::size_t>(record_file_->record_length()));
      if (record_file_->LD_READ(position, record.data()) != kOk) return 1;
      std::copy(record.begin(), record.end(), buffer_.begin());
      break;
    }
    case kStorageVariable: {
      // Goes in as the room available and comes back as the length read.
      int length = static_cast<int>(text_buffer_.size()) - 1;
      if (record_file_->LD_READCHAIN(position, text_buffer_.data(), &length) != kOk) return 1;
      text_buffer_[static_cast<std::size_t>(length)] = '\0';
      // Fields missing at the end of the chain must come out empty. Fields that are not stored
      // keep their values.
      for (int i = 1; i <= field_count(); ++i)
        if ((field(i).flags & kFieldNotStored) == 0)
          std::memset(field_value(i), 0, static_cast<std::size_t>(field(i).length()) + 1);
      // The texts follow each other, each with a zero byte behind it, up to a newline: "MEIER",
      // zero, "ULM", zero, newline puts the second text at 6 and stops at 10.
      int at = 0;
      for (int i = 1;
           i <= field_count() && at < length && text_buffer_[static_cast<std::size_t>(at)] != '\n';
           ++i) {
        if ((field(i).flags & kFieldNotStored) != 0) continue;
        const char* text = text_buffer_.data() + at;
        const int n = static_cast<int>(strnlen(text, static_cast<std::size_t>(length - at)));
        std::string part(text, static_cast<std::size_t>(n));
        // A last text without its zero byte would otherwise take the closing newline with it.
        if (!part.empty() && part.back() == '\n') part.pop_back();
        // Applies the long-text limit as well, which depends on the record type; a type field
        // standing earlier in the record is already filled.
        field_from_text(i, part.c_str());
        at += n + 1;
      }
      break;
    }
    default:
      report_message(engine_text("Typ nicht implementiert"));
  }
  if (inverted_) invert_texts();
  return 0;
}

void FileContext::put_record(std::int64_t position) {
  // The fields are inverted in place for the write and turned back on both ways out, so callers
  // see them readable again even after a failure.
  if (inverted_) invert_texts();
  try {
    switch (storage_kind_) {
      case kStorageLines: {
        platform::File file;
        platform::OpenOptions options;
        options.write = true;
        options.create = true;
        // Drops the old content, so a shorter text leaves no remainder behind.
        options.truncate = true;
        options.share = platform::ShareMode::kDenyReadWrite;
        if (!file.Open(dat_path(), options).ok())
          report_message(engine_text("Schreibfehler STY 1 in ") + dat_path());
        std::string text;
        for (int i = 1; i <= field_count(); ++i)
          text +=
              std::string(field_value(i),
                          strnlen(field_value(i), static_cast<std::size_t>(field(i).length()))) +
              "\r\n";
        const bool written = file.WriteAt(0, text.data(), text.size()).ok();
        // Closed before the result is checked, so the file is closed after a failed write too, and
        // a failed close counts as a write failure.
        const bool closed = file.Close().ok();
        if (!written || !closed) report_message(engine_text("Error Opening seq. - FILE"));
        break;
      }
      case kStorageFixed:
        record_file_->LD_WRITE(position, buffer_.data());
        break;
      case kStorageVariable: {
        std::string text;
        // Empty fields at the end are left out, as get_record clears them anyway: "X" followed by
        // two empty fields is written as "X", zero, newline.
        int last = 0;
        for (int i = 1; i <= field_count(); ++i)
          if ((field(i).flags & kFieldNotStored) == 0 && field_value(i)[0] != '\0') last = i;
        for (int i = 1; i <= last; ++i) {
          if ((field(i).flags & kFieldNotStored) != 0) continue;
          text += std::string(field_value(i),
                              strnlen(field_value(i), static_cast<std::size_t>(text_limit(i))));
          // Written for empty fields in between too, since get_record assigns the texts by
          // counting them.
          text.push_back('\0');
        }
        // The end mark at which get_record stops; a record without any text consists of it alone.
        text.push_back('\n');
        record_file_->LD_WRITECHAIN(position, text.data(), static_cast<int>(text.size()));
        break;
      }
      default:
        report_message(engine_text("Typ nicht implementiert"));
    }
  } catch (...) {
    if (inverted_) invert_texts();
    throw;
  }
  if (inverted_) invert_texts();
}

}  // namespace dvdb51
