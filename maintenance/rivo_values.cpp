// Rivo value lines of one record (layout in the header).
#include "maintenance/rivo_values.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "Qvtdb/fields/dbfield.h"

namespace qvtserv {
namespace {

constexpr int kBinaryBytesPerLine = 16;
constexpr std::string_view kRivoLineEnd = "\r\n";

void AppendRivoLine(std::string& text, std::string_view line) {
  text.append(line);
  text.append(kRivoLineEnd);
}

void AppendBinaryValue(std::string& text, const DBField& field) {
  const int length = field.GetData() != nullptr ? field.GetLa() : 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(field.GetData());
  AppendRivoLine(text, "*bin*");
  char count[16];
  const auto counted = std::to_chars(count, count + sizeof count, length);
  *counted.ptr = ';';
  AppendRivoLine(text, std::string_view(count, static_cast<std::size_t>(counted.ptr - count + 1)));
  static constexpr char kHex[] = "0123456789ABCDEF";
  int at = 0;
  do {
    const int n = std::min(kBinaryBytesPerLine, length - at);
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(n) * 3);
    char* out = text.data() + start;
    for (int i = 0; i < n; ++i, ++at) {
      *out++ = kHex[bytes[at] >> 4];
      *out++ = kHex[bytes[at] & 0x0F];
      *out++ = ' ';
    }
    text.append(kRivoLineEnd);
  } while (at < length);
  AppendRivoLine(text, "*endbin*");
}

}  // namespace

void PutRecordValues(FileHandle& out, const QVTFile& table, std::string& text) {
  QVTDBInfo info;
  table.DBInfo(info);
  // The record's lines are gathered and written at once: one buffered write a record
  // instead of two a field.
  text.clear();
  for (int i = 1; i <= info.field_count; ++i) {
    const DBField& field = info.fields[i];
    if (field.GetType() == kFieldBinary) {
      AppendBinaryValue(text, field);
      continue;
    }
    const char* value = field.GetData() != nullptr ? field.GetData() : "";
    const int limit = field.GetLa() > 0 ? field.GetLa() : static_cast<int>(std::strlen(value));
    AppendRivoLine(text, std::string_view(value, strnlen(value, static_cast<std::size_t>(limit))));
  }
  out.FWrite(text.data(), static_cast<int>(text.size()));
}

}  // namespace qvtserv
