// Decoding a dBase head; the layout is in dbase_header.h. Every length is checked
// against the bytes at hand before it is used.
#include "maintenance/dbase_header.h"

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/qvterror.h"
#include "maintenance/serv_state.h"

namespace qvtserv {
namespace {

constexpr std::size_t kVersionAt = 0;
constexpr std::size_t kRecordCountAt = 4;
constexpr std::size_t kHeaderLengthAt = 8;
constexpr std::size_t kRecordLengthAt = 10;
constexpr unsigned kVersionMask = 7;
constexpr unsigned kVersion3 = 3;
constexpr std::size_t kFieldNameAt = 0;
constexpr std::size_t kFieldNameLength = 11;
constexpr std::size_t kFieldTypeAt = 11;
constexpr std::size_t kFieldLengthAt = 16;
constexpr std::size_t kFieldDecimalsAt = 17;

[[noreturn]] void ThrowDamagedHead(const char* utf8) {
  SString text = Text1252("DBASE-Kopf der Eingabedatei beschädigt: ");
  text += Text1252(utf8);
  throw QVTError(text.GetData());
}

const unsigned char* DBaseBytesAt(std::string_view head, std::size_t at) {
  return reinterpret_cast<const unsigned char*>(head.data()) + at;
}

}  // namespace

DBaseHead DecodeDBaseHead(std::string_view head, std::int64_t fileSize) {
  if (head.size() < kDBaseHeaderSize) {
    if (!head.empty() && (static_cast<unsigned char>(head[kVersionAt]) & kVersionMask) != kVersion3)
      throw QVTError("Eingabedatei nicht DBASE Version 3/4");
    ThrowDamagedHead("Kopf kürzer als 32 Bytes");
  }
  if ((static_cast<unsigned char>(head[kVersionAt]) & kVersionMask) != kVersion3)
    throw QVTError("Eingabedatei nicht DBASE Version 3/4");
  DBaseHead result;
  result.recordCount = qvtcom::GetU32(DBaseBytesAt(head, kRecordCountAt));
  result.headerLength = qvtcom::GetU16(DBaseBytesAt(head, kHeaderLengthAt));
  result.recordLength = qvtcom::GetU16(DBaseBytesAt(head, kRecordLengthAt));
  if (result.headerLength > fileSize || static_cast<std::size_t>(result.headerLength) > head.size())
    ThrowDamagedHead("Kopflänge reicht über das Dateiende");
  if (result.recordLength < 1) ThrowDamagedHead("Satzlänge 0");
  bool terminated = false;
  int recordEnd = 1;  // the deletion mark
  for (std::size_t at = kDBaseHeaderSize; at < static_cast<std::size_t>(result.headerLength);
       at += kDBaseDescriptorSize) {
    if (static_cast<unsigned char>(head[at]) == kDBaseTerminator) {
      terminated = true;
      break;
    }
    if (at + kDBaseDescriptorSize > static_cast<std::size_t>(result.headerLength))
      ThrowDamagedHead("Feldbeschreibung reicht über den Kopf");
    DBaseField field;
    const std::string_view name = head.substr(at + kFieldNameAt, kFieldNameLength);
    field.name = std::string(name.substr(0, name.find('\0')));
    field.type = head[at + kFieldTypeAt];
    field.length = *DBaseBytesAt(head, at + kFieldLengthAt);
    field.decimals = *DBaseBytesAt(head, at + kFieldDecimalsAt);
    recordEnd += field.length;
    if (recordEnd > result.recordLength) ThrowDamagedHead("Feld reicht über den Satz");
    result.fields.push_back(std::move(field));
  }
  if (!terminated) ThrowDamagedHead("Feldbeschreibungen ohne Abschluss 13");
  return result;
}

}  // namespace qvtserv
