// The check of a dBase head; the layout is in dbase_table_head.h. The readers behind it
// trust every stored length: a short header, descriptors running past it, a record length
// that differs from the fields' or records beyond the file would make them read past
// their buffers or take bytes of one field for another.
#include "Qvtdb/files/dbase_table_head.h"

#include "Qvtcom/base/byte_order.h"

namespace qvtdb {
namespace {

std::string At(std::string_view what, std::size_t offset) {
  return std::string(what) + " (Byte " + std::to_string(offset) + ")";
}

bool KnownFieldType(unsigned char type) {
  switch (type) {
    case 'C':
    case 'D':
    case 'F':
    case 'L':
    case 'M':
    case 'N':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool DbfFieldFits(unsigned char type, unsigned length, unsigned decimals) {
  if (!KnownFieldType(type) || length == 0) return false;
  switch (type) {
    case 'C':
      return decimals == 0;
    case 'D':
      return length == 8 && decimals == 0;
    case 'L':
      return length == 1 && decimals == 0;
    case 'M':
      return length == 10 && decimals == 0;
    default:
      return decimals <= length;
  }
}

std::string CheckDbfHead(std::string_view head, std::int64_t file_size) {
  if (head.size() < kDbfHeaderSize) return "Kopf k\xFCrzer als 32 Bytes";
  const auto* h = reinterpret_cast<const unsigned char*>(head.data());
  const std::size_t header_length = qvtcom::GetU16(h + kDbfHeaderLength);
  const std::size_t record_length = qvtcom::GetU16(h + kDbfRecordLength);
  const std::uint32_t records = qvtcom::GetU32(h + kDbfRecordCount);
  if (header_length < kDbfHeaderSize + 1 || static_cast<std::int64_t>(header_length) > file_size ||
      header_length > head.size())
    return At("Kopfl\xE4nge reicht \xFC" "ber das Dateiende", kDbfHeaderLength);
  if (h[kDbfHeaderSize] == kDbfHeaderEnd) return std::string(kDbfNoFields);
  if (record_length < 2) return At("Satzl\xE4nge unter 2", kDbfRecordLength);
  std::size_t fields = 0;
  std::size_t sum = 1;  // the deletion mark
  for (std::size_t at = kDbfHeaderSize;; at += kDbfDescriptorSize, ++fields) {
    if (at >= header_length) return At("Feldbeschreibungen ohne Abschluss 13", at);
    if (h[at] == kDbfHeaderEnd) break;
    if (at + kDbfDescriptorSize > header_length) return At("Feldbeschreibung reicht \xFC" "ber den Kopf", at);
    if (fields == kMaxDbfFields) return At("zu viele Felder", at);
    const unsigned char* d = h + at;
    if (d[kDbfFieldName] == 0) return At("Feld ohne Namen", at);
    if (!KnownFieldType(d[kDbfFieldType])) return At("unbekannter Feldtyp", at + kDbfFieldType);
    if (!DbfFieldFits(d[kDbfFieldType], d[kDbfFieldLength], d[kDbfFieldDecimals]))
      return At("Feldl\xE4nge passt nicht zum Feldtyp", at + kDbfFieldLength);
    sum += d[kDbfFieldLength];
  }
  // A header longer than its fields (other than by the one zero some writers add) would
  // have a reader that counts (header length - 33) / 32 fields read past the end mark.
  const std::size_t exact = kDbfHeaderSize + kDbfDescriptorSize * fields + 1;
  if (header_length != exact && header_length != exact + 1)
    return At("Kopfl\xE4nge passt nicht zu den Feldern", kDbfHeaderLength);
  if (sum != record_length) return At("Satzl\xE4nge ist nicht die Summe der Feldl\xE4ngen", kDbfRecordLength);
  if (static_cast<std::int64_t>(header_length) + std::int64_t{records} * static_cast<std::int64_t>(record_length) >
      file_size)
    return At("S\xE4tze reichen \xFC" "ber das Dateiende", kDbfRecordCount);
  return {};
}

}  // namespace qvtdb
