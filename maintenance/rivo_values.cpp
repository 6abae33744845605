// Rivo value lines of one record (layout in the header).
#include "maintenance/rivo_values.h"

#include <cstring>
#include <string>

#include "Qvtdb/fields/dbfield.h"

namespace qvtserv {
namespace {

constexpr int kBinaryBytesPerLine = 16;

void PutBinaryValue(FileHandle& out, const DBField& field) {
  const int length = field.GetData() != nullptr ? field.GetLa() : 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(field.GetData());
  out.Put("*bin*");
  out.Put(std::to_string(length).append(";").c_str());
  static constexpr char kHex[] = "0123456789ABCDEF";
  int at = 0;
  do {
    std::string line;
    for (int i = 0; i < kBinaryBytesPerLine && at < length; ++i, ++at) {
      line += kHex[bytes[at] >> 4];
      line += kHex[bytes[at] & 0x0F];
      line += ' ';
    }
    out.Put(line.c_str());
  } while (at < length);
  out.Put("*endbin*");
}

}  // namespace

void PutRecordValues(FileHandle& out, const QVTFile& table) {
  QVTDBInfo info;
  table.DBInfo(info);
  for (int i = 1; i <= info.field_count; ++i) {
    const DBField& field = info.fields[i];
    if (field.GetType() == kFieldBinary) {
      PutBinaryValue(out, field);
      continue;
    }
    const char* text = field.GetData() != nullptr ? field.GetData() : "";
    const int limit = field.GetLa() > 0 ? field.GetLa() : static_cast<int>(std::strlen(text));
    out.Put(text, static_cast<int>(strnlen(text, static_cast<std::size_t>(limit))));
  }
}

}  // namespace qvtserv
