// Rivo value lines of one record (layout in the header).
#include "maintenance/rivo_values.h"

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
  AppendRivoLine(text, std::to_string(length).append(";"));
  static constexpr char kHex[] = "0123456789ABCDEF";
  int at = 0;
  do {
    for (int i = 0; i < kBinaryBytesPerLine && at < length; ++i, ++at) {
      text += kHex[bytes[at] >> 4];
      text += kHex[bytes[at] & 0x0F];
      text += ' ';
    }
    text.append(kRivoLineEnd);
  } while (at < length);
  AppendRivoLine(text, "*endbin*");
}

}  // namespace

void PutRecordValues(FileHandle& out, const QVTFile& table) {
  QVTDBInfo info;
  table.DBInfo(info);
  // The record's lines are gathered and written at once: one buffered write a record
  // instead of two a field.
  std::string text;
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
