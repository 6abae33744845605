// Decoding a dBase head; the layout is in Qvtdb/files/dbase_table_head.h. The head is
// first checked as every reader of dBase tables in the system checks it, so the import
// refuses what the scripts' dBase tables refuse, with the same reasons.
#include "maintenance/dbase_header.h"

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/dbase_table_head.h"
#include "maintenance/serv_state.h"

namespace qvtserv {
namespace {

constexpr unsigned kVersionMask = 7;
constexpr unsigned kVersion3 = 3;

}  // namespace

DBaseHead DecodeDBaseHead(std::string_view head, std::int64_t fileSize) {
  using namespace qvtdb;
  if (!head.empty() && (static_cast<unsigned char>(head[kDbfVersion]) & kVersionMask) != kVersion3)
    throw QVTError("Eingabedatei nicht DBASE Version 3/4");
  const std::string damage = CheckDbfHead(head, fileSize);
  if (!damage.empty()) {
    SString text = Text1252("DBASE-Kopf der Eingabedatei beschädigt: ");
    text += damage.c_str();
    throw QVTError(text.GetData());
  }
  const auto* h = reinterpret_cast<const unsigned char*>(head.data());
  DBaseHead result;
  result.recordCount = qvtcom::GetU32(h + kDbfRecordCount);
  result.headerLength = qvtcom::GetU16(h + kDbfHeaderLength);
  result.recordLength = qvtcom::GetU16(h + kDbfRecordLength);
  for (std::size_t at = kDbfHeaderSize; h[at] != kDbfHeaderEnd; at += kDbfDescriptorSize) {
    DBaseField field;
    const std::string_view name = head.substr(at + kDbfFieldName, kDbfFieldNameSize);
    field.name = std::string(name.substr(0, name.find('\0')));
    field.type = static_cast<char>(h[at + kDbfFieldType]);
    field.length = h[at + kDbfFieldLength];
    field.decimals = h[at + kDbfFieldDecimals];
    result.fields.push_back(std::move(field));
  }
  return result;
}

}  // namespace qvtserv
