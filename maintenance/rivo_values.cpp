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
constexpr std::string_view kBinaryStart = "*bin*\r\n";
constexpr std::string_view kBinaryEnd = "*endbin*\r\n";
constexpr char kHex[] = "0123456789ABCDEF";

// The room a field's lines can take at most: a value line, or a binary block (start,
// count of up to 11 characters with ";", three characters a byte, a line end for each
// line of bytes and one more for the last line, end).
std::size_t MostBytes(const DBField& field, const char* value) {
  const int length = field.GetLa();
  if (field.GetType() == kFieldBinary) {
    const std::size_t bytes = field.GetData() != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0;
    return kBinaryStart.size() + 12 + kRivoLineEnd.size() + bytes * 3 +
           (bytes / kBinaryBytesPerLine + 1) * kRivoLineEnd.size() + kBinaryEnd.size();
  }
  return (length > 0 ? static_cast<std::size_t>(length) : std::strlen(value)) + kRivoLineEnd.size();
}

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* PutBinaryValue(char* out, const DBField& field) {
  const int length = field.GetData() != nullptr ? field.GetLa() : 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(field.GetData());
  out = Put(out, kBinaryStart);
  out = std::to_chars(out, out + 11, length).ptr;
  *out++ = ';';
  out = Put(out, kRivoLineEnd);
  int at = 0;
  do {
    const int n = std::min(kBinaryBytesPerLine, length - at);
    for (int i = 0; i < n; ++i, ++at) {
      *out++ = kHex[bytes[at] >> 4];
      *out++ = kHex[bytes[at] & 0x0F];
      *out++ = ' ';
    }
    out = Put(out, kRivoLineEnd);
  } while (at < length);
  return Put(out, kBinaryEnd);
}

}  // namespace

void PutRecordValues(FileHandle& out, const QVTFile& table, std::string& text) {
  QVTDBInfo info;
  table.Buffer().DBInfo(info);
  // The record's lines are formatted straight into one text, sized first for the most
  // they can take, and written at once: one buffered write a record.
  std::size_t most = 0;
  for (int i = 1; i <= info.field_count; ++i) {
    const DBField& field = info.fields[i];
    most += MostBytes(field, field.GetData() != nullptr ? field.GetData() : "");
  }
  if (text.size() < most) text.resize(most);
  char* const start = text.data();
  char* end = start;
  for (int i = 1; i <= info.field_count; ++i) {
    const DBField& field = info.fields[i];
    if (field.GetType() == kFieldBinary) {
      end = PutBinaryValue(end, field);
      continue;
    }
    const char* value = field.GetData() != nullptr ? field.GetData() : "";
    const int limit = field.GetLa() > 0 ? field.GetLa() : static_cast<int>(std::strlen(value));
    end = Put(end, std::string_view(value, strnlen(value, static_cast<std::size_t>(limit))));
    end = Put(end, kRivoLineEnd);
  }
  out.FWrite(start, static_cast<int>(end - start));
}

}  // namespace qvtserv
