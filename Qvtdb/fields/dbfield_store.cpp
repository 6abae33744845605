// Stored forms of DBFieldBase and DBField, DBField's own members, and the factories of
// both classes. Table definitions store their fields through these serialize operations
// without a class header; the same bytes travel to and from the table server.
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/dbfield.h"

namespace {

dynamic::factory<DBFieldBase> fieldBaseFactory;
dynamic::factory<DBField> fieldFactory;

}  // namespace

void DBFieldBase::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"DBFieldBase"} << length_ << typeCode_
          << persistent_label{"End DBFieldBase"};
    return;
  }
  std::int32_t length = 0;
  std::int32_t typeCode = 0;
  store >> persistent_label{"DBFieldBase"} >> length >> typeCode >>
      persistent_label{"End DBFieldBase"};
  if (length < 0) throw QVTError(qvtcom::kLoadFileCorruptError);
  length_ = length;
  typeCode_ = typeCode;
}

std::int16_t DBFieldBase::version() const { return 1; }

DBField::DBField(const char* symbol, std::int32_t length, std::int32_t typeCode)
    : DBFieldBase(length, typeCode), symbol_(symbol) {}

DBField::~DBField() = default;

void DBField::serialize(persistent_store& store, direction dir) {
  DBFieldBase::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"DBField"} << symbol_ << defaultType_
          << persistent_label{"End DBField"};
  } else {
    store >> persistent_label{"DBField"} >> symbol_ >> defaultType_ >>
        persistent_label{"End DBField"};
  }
}

std::int16_t DBField::version() const { return 1; }

std::int32_t DBField::SizeOf() const { return static_cast<std::int32_t>(sizeof(DBField)); }

DBField& DBField::operator=(const char* text) {
  Copy(text);
  return *this;
}

DBField& DBField::operator=(const SString& text) {
  CopyString(text);
  return *this;
}

DBField& DBField::operator=(int value) {
  Format(value);
  return *this;
}
