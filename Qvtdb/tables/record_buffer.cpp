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

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_backend_internal.h"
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

void QVTFile::AllocRecordBuffer(int withLink) {
  qvtdb::CheckDefinition(*this);
  FreeVarTextBuffers();
  const auto size = static_cast<std::size_t>(buffer_length_) + 1;
  record_buffer_ = std::make_unique<char[]>(size);  // zeroed
  char* buffer = record_buffer_.get();
  std::int32_t position = 1;
  record_link_ = nullptr;
  if (withLink != 0) {
    record_link_ = buffer + position;
    position += Is(kFlagPreviousGeneration) ? 4 : 8;
  }
  record_type_byte_ = nullptr;
  if (record_type_byte_flag_ != 0) {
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
  record_pointer_ = buffer;
}

void QVTFile::LinkKeyFields() {
  for (int k = 0; k <= key_count_ && key_count_ > 0; ++k) {
    QVTKey& key = keys_[k];
    key.AllocKeyBuffers(key.KeyLength(), &lock_owner_);
    key.LinkFields(fields_, field_count_);
  }
}

void QVTFile::FreeVarTextBuffers() {
  for (int t = 0; t < kRecordTypeSlots; ++t) {
    DBField* fields = field_tables_[t].get();
    for (int i = 1; fields != nullptr && i <= field_counts_[t]; ++i)
      if (fields[i].GetType() == kFieldVarText) fields[i].SetData(nullptr);
  }
  var_text_buffers_.clear();
}

void QVTFile::InvertTextFields() {
  for (int i = 1; i <= field_count_; ++i) {
    DBField& field = fields_[i];
    if (!HoldsText(field)) continue;
    auto* bytes = reinterpret_cast<unsigned char*>(field.GetData());
    const std::size_t n = ValueLength(field);
    for (std::size_t b = 0; b < n; ++b)
      if (bytes[b] != 255) bytes[b] = static_cast<unsigned char>(~bytes[b]);
  }
}

void QVTFile::FieldsToOem() {
  for (int i = 1; i <= field_count_; ++i)
    if (HoldsText(fields_[i]))
      platform::Cp1252ToCp850InPlace(fields_[i].GetData(), ValueLength(fields_[i]));
}

void QVTFile::FieldsFromOem() {
  for (int i = 1; i <= field_count_; ++i)
    if (HoldsText(fields_[i]))
      platform::Cp850ToCp1252InPlace(fields_[i].GetData(), ValueLength(fields_[i]));
}

void QVTFile::clearbuf() {
  if (record_buffer_) std::memset(record_buffer_.get(), 0, static_cast<std::size_t>(buffer_length_));
  Backend().BufferCleared(*this);
}

void LocalTableFiles::BufferCleared(QVTFile& /*table*/) {}

std::int64_t QVTFile::GetRecordLink() const {
  if (record_link_ == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(record_link_);
  if (Is(kFlagPreviousGeneration))
    return static_cast<std::int32_t>(qvtcom::GetU32(bytes));
  return static_cast<std::int64_t>(qvtcom::GetU64(bytes));
}

void QVTFile::SetRecordLink(std::int64_t link) {
  if (record_link_ == nullptr) return;
  auto* bytes = reinterpret_cast<unsigned char*>(record_link_);
  if (Is(kFlagPreviousGeneration)) {
    qvtcom::PutU32(bytes, static_cast<std::uint32_t>(link));
  } else {
    qvtcom::PutU64(bytes, static_cast<std::uint64_t>(link));
  }
}

void QVTFile::TakeRecordTypeFromBuffer() {
  if (access_mode_ == kAccessFixed && record_type_byte_ != nullptr)
    SetRecType(static_cast<unsigned char>(*record_type_byte_));
}

void QVTFile::PutRecordTypeIntoBuffer() {
  if (access_mode_ == kAccessFixed && record_type_byte_ != nullptr)
    *record_type_byte_ = static_cast<char>(current_type_);
}
