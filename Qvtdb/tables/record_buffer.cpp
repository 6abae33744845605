// The record buffer: one block of buffer length + 1 bytes that every field points into and
// that a record transfer moves from byte 0.
//   byte 0          spare byte
//   from byte 1     record link (4 bytes LE for previous-generation tables, else 8), when
//                   the table has one; then the record-type byte, when it has one
//   then            the fields of the record type, each length + 1 bytes in field order;
//                   all three record types overlay this same area
// Variable-text fields get a buffer of their own; long-binary fields get none. The layout
// is made only from a checked definition (table_definition_check.cpp).
#include <cstring>
#include <utility>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/record_buffer.h"
#include "Qvtdb/tables/table_definition.h"
#include "Qvtdb/tables/table_definition_internal.h"
#include "platform/text/codepage.h"

namespace {

// The bytes of a field's value: up to its zero, at most its length.
std::size_t ValueLength(const DBFieldBase& field) {
  return strnlen(field.GetData(), static_cast<std::size_t>(field.GetLa()));
}

// Fields whose text a conversion or the inversion touches: all with a value buffer but
// binary ones.
bool HoldsText(const DBFieldBase& field) {
  return field.GetData() != nullptr && field.GetType() != kFieldBinary && field.GetLa() > 0;
}

}  // namespace

void RecordBuffer::AllocDBFields(int slot, int n) {
  if (slot < 0 || slot >= kRecordTypeSlots || n < 0 || n > qvtdb::kMaxFieldsPerType)
    throw QVTError("Invalid Record Type");
  field_tables_[slot] = std::make_unique<DBField[]>(static_cast<std::size_t>(n) + 1);
  field_counts_[slot] = n;
  SetRecType(slot);
}

void RecordBuffer::SetRecType(int t) {
  if (t < 0 || t >= kRecordTypeSlots || !field_tables_[t]) throw QVTError("Invalid Record Type");
  fields_ = field_tables_[t].get();
  field_count_ = field_counts_[t];
  current_type_ = t;
}

int RecordBuffer::RecTypeCount() const {
  int count = 0;
  for (const auto& table : field_tables_)
    if (table) ++count;
  return count;
}

void RecordBuffer::SwapFields(RecordBuffer& other) {
  ++places_generation_;
  ++other.places_generation_;
  using std::swap;
  for (int t = 0; t < kRecordTypeSlots; ++t) {
    swap(field_tables_[t], other.field_tables_[t]);
    swap(field_counts_[t], other.field_counts_[t]);
  }
  swap(fields_, other.fields_);
  swap(field_count_, other.field_count_);
  swap(current_type_, other.current_type_);
}

DBField* RecordBuffer::FieldTable(int t) const {
  return t >= 0 && t < kRecordTypeSlots ? field_tables_[t].get() : nullptr;
}

int RecordBuffer::FieldCount(int t) const {
  return t >= 0 && t < kRecordTypeSlots && field_tables_[t] ? field_counts_[t] : 0;
}

void RecordBuffer::DBInfo(QVTDBInfo& info) const {
  info.field_count = field_count_;
  info.fields = fields_;
  info.record_buffer = buffer_.get();
}

DBField* RecordBuffer::FieldLink(const char* name) const {
  for (int i = 1; i <= field_count_; ++i)
    if (std::strcmp(fields_[i].Symbol().GetData(), name) == 0) return &fields_[i];
  return nullptr;
}

void RecordBuffer::Layout(int withLink) {
  FreeVarTextBuffers();
  const auto size = static_cast<std::size_t>(definition_.BufferLength()) + 1;
  buffer_ = std::make_unique<char[]>(size);  // zeroed
  size_ = size;
  ++places_generation_;
  char* buffer = buffer_.get();
  std::int32_t position = 1;
  record_link_ = nullptr;
  if (withLink != 0) {
    record_link_ = buffer + position;
    position += definition_.Is(TableDefinition::kFlagPreviousGeneration) ? 4 : 8;
  }
  record_type_byte_ = nullptr;
  if (definition_.HasRecordTypeByte()) {
    record_type_byte_ = buffer + position;
    position += 1;
  }
  for (int t = 0; t < kRecordTypeSlots; ++t) {
    DBField* fields = field_tables_[t].get();
    if (fields == nullptr) continue;
    fields[0].SetData(empty_text_);
    std::int32_t at = position;
    for (int i = 1; i <= field_counts_[t]; ++i) {
      DBField& field = fields[i];
      switch (field.GetType()) {
        case kFieldVarText:
          var_text_buffers_.push_back(
              std::make_unique<char[]>(static_cast<std::size_t>(field.GetLa()) + 1));
          field.SetData(var_text_buffers_.back().get());
          break;
        case kFieldLongBinary:
          break;  // keeps its own value pointer
        default:
          field.SetData(buffer + at);
          at += field.GetLa() + 1;
          break;
      }
    }
  }
}

void RecordBuffer::FreeVarTextBuffers() {
  ++places_generation_;
  for (int t = 0; t < kRecordTypeSlots; ++t) {
    DBField* fields = field_tables_[t].get();
    for (int i = 1; fields != nullptr && i <= field_counts_[t]; ++i)
      if (fields[i].GetType() == kFieldVarText) fields[i].SetData(nullptr);
  }
  var_text_buffers_.clear();
}

void RecordBuffer::InvertTextFields() {
  for (int i = 1; i <= field_count_; ++i) {
    DBField& field = fields_[i];
    if (!HoldsText(field)) continue;
    auto* bytes = reinterpret_cast<unsigned char*>(field.GetData());
    const std::size_t n = ValueLength(field);
    for (std::size_t b = 0; b < n; ++b)
      if (bytes[b] != 255) bytes[b] = static_cast<unsigned char>(~bytes[b]);
  }
}

void RecordBuffer::FieldsToOem() {
  for (int i = 1; i <= field_count_; ++i)
    if (HoldsText(fields_[i]))
      platform::Cp1252ToCp850InPlace(fields_[i].GetData(), ValueLength(fields_[i]));
}

void RecordBuffer::FieldsFromOem() {
  for (int i = 1; i <= field_count_; ++i)
    if (HoldsText(fields_[i]))
      platform::Cp850ToCp1252InPlace(fields_[i].GetData(), ValueLength(fields_[i]));
}

void RecordBuffer::Clear() {
  if (buffer_) std::memset(buffer_.get(), 0, static_cast<std::size_t>(definition_.BufferLength()));
}

std::int64_t RecordBuffer::GetRecordLink() const {
  if (record_link_ == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(record_link_);
  if (definition_.Is(TableDefinition::kFlagPreviousGeneration))
    return static_cast<std::int32_t>(qvtcom::GetU32(bytes));
  return static_cast<std::int64_t>(qvtcom::GetU64(bytes));
}

void RecordBuffer::SetRecordLink(std::int64_t link) {
  if (record_link_ == nullptr) return;
  auto* bytes = reinterpret_cast<unsigned char*>(record_link_);
  if (definition_.Is(TableDefinition::kFlagPreviousGeneration)) {
    qvtcom::PutU32(bytes, static_cast<std::uint32_t>(link));
  } else {
    qvtcom::PutU64(bytes, static_cast<std::uint64_t>(link));
  }
}

void RecordBuffer::TakeRecordTypeFromBuffer() {
  if (definition_.AccessMode() == TableDefinition::kAccessFixed && record_type_byte_ != nullptr)
    SetRecType(static_cast<unsigned char>(*record_type_byte_));
}

void RecordBuffer::PutRecordTypeIntoBuffer() {
  if (definition_.AccessMode() == TableDefinition::kAccessFixed && record_type_byte_ != nullptr)
    *record_type_byte_ = static_cast<char>(current_type_);
}
