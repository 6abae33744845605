// Schema lists and table creation from them. A new table's header is written by DVXDB
// itself (dbf_files.h): the xbase library's creation writes its in-memory field records,
// whose padding on 64-bit systems puts zeros where the lengths belong. Creation never
// overwrites: an existing file is left byte for byte.
#include "dbase_server/schema_list.h"

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "Dvrun/host/host_objects.h"
#include "Qvtdb/fields/dbfield.h"
#include "dbase_server/open_names.h"

namespace dvxdb {

namespace {

constexpr int kMaxSchemaFieldLength = 255;
constexpr std::size_t kDbfNameLength = 10;
constexpr std::size_t kTablePrefixLength = 2;

struct SchemaList {
  std::vector<DbfFieldDef> elements;
};

// The lists this library handed out; an id is taken only when it names one of them.
std::set<SchemaList*>& LiveLists() {
  static std::set<SchemaList*> lists;
  return lists;
}

SchemaList* ListOfId(std::int32_t id) {
  auto* list = static_cast<SchemaList*>(dvrun::ObjectFromId(static_cast<std::uint32_t>(id), dvrun::ObjectKind::kHostObject));
  return list != nullptr && LiveLists().count(list) != 0 ? list : nullptr;
}

}  // namespace

DbfFieldDef SchemaElementOf(const DBFieldBase* field) {
  DbfFieldDef element;
  element.type = 0;
  if (field == nullptr) return element;
  const std::int32_t code = field->GetTy();
  switch (field->GetType()) {
    case kFieldNumeric:
      element.type = 'N';
      element.length = static_cast<std::uint8_t>(field->GetLa());
      // Codes 0 to 4 are the number of decimals; the further numbers have none.
      element.decimals = static_cast<std::uint8_t>(code >= 0 && code < kTypeYesNo ? code : 0);
      break;
    case kFieldDate:
      element.type = 'D';
      element.length = 8;
      break;
    case kFieldYesNo:
      element.type = 'L';
      element.length = 1;
      break;
    default:
      element.type = 'C';
      element.length = static_cast<std::uint8_t>(field->GetLa());
      break;
  }
  if (const auto* named = dynamic_cast<const DBField*>(field)) {
    std::string name(named->Symbol().GetData(), static_cast<std::size_t>(std::max(named->Symbol().Len(), 0)));
    if (name.size() > kDbfNameLength) name.erase(0, kTablePrefixLength);
    element.name = name.substr(0, kDbfNameLength);
  }
  return element;
}

}  // namespace dvxdb

using dvxdb::SchemaList;

std::int32_t DBFSchemaOpen() {
  auto* list = new (std::nothrow) SchemaList;
  if (list == nullptr) return 0;
  try {
    dvxdb::LiveLists().insert(list);
    return static_cast<std::int32_t>(dvrun::RegisterObject(dvrun::ObjectKind::kHostObject, list));
  } catch (...) {
    dvxdb::LiveLists().erase(list);
    delete list;
    return 0;
  }
}

std::int32_t DBFSchemaAdd(std::int32_t list_id, DBFieldBase* field) {
  SchemaList* list = dvxdb::ListOfId(list_id);
  if (list == nullptr) return 0;
  // A field longer than one length byte holds cannot be described.
  if (field != nullptr && field->GetLa() > dvxdb::kMaxSchemaFieldLength) return 0;
  try {
    list->elements.push_back(dvxdb::SchemaElementOf(field));
  } catch (...) {
    return 0;
  }
  return field != nullptr ? 1 : 0;
}

std::int32_t DBFCreate(DVStrArg table, std::int32_t list_id) {
  const SString open_text = SString::Adopt(table);
  SchemaList* list = dvxdb::ListOfId(list_id);
  if (list == nullptr) return 1;
  try {
    const dvxdb::OpenNames open = dvxdb::ParseOpenNames(std::string(open_text.GetData(), static_cast<std::size_t>(std::max(open_text.Len(), 0))));
    // The fields end at the first empty element, as a null field left it.
    std::vector<dvxdb::DbfFieldDef> fields;
    for (const dvxdb::DbfFieldDef& element : list->elements) {
      if (element.type == 0) break;
      fields.push_back(element);
    }
    std::string native;
    std::string error;
    if (!dvxdb::NativeTableFile(open.table, ".dbf", &native, &error)) return 1;
    return dvxdb::CreateDbfFile(native, fields) == dvxdb::CreateResult::kFailed ? 1 : 0;
  } catch (...) {
    return 1;
  }
}

std::int32_t DBFSchemaClose(std::int32_t list_id) {
  SchemaList* list = dvxdb::ListOfId(list_id);
  if (list == nullptr) return 0;
  dvrun::UnregisterObject(static_cast<std::uint32_t>(list_id));
  dvxdb::LiveLists().erase(list);
  delete list;
  return 1;
}
