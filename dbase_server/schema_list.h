// Field schemas for new dBase tables, built by scripts through four exports:
//   FUNCTION CCALL INT DBFSchemaOpen();                        // a list id, 0 without memory
//   FUNCTION CCALL INT DBFSchemaAdd(INT LIST, DBFIELD F);      // 1 added, 0 refused
//   FUNCTION CCALL INT DBFCreate(STRING TABLE, INT LIST);      // 0 created or there
//   FUNCTION CCALL INT DBFSchemaClose(INT LIST);               // 1 freed, 0 no list
// A list is an id of the run time's object registry that names a list of this library;
// any other id is refused. DBFSchemaAdd describes the field its variable is bound to:
// its type class gives the dBase type, and a name longer than 10 characters loses its
// two-letter table prefix.
#pragma once

#include <cstdint>
#include <string>

#include "Qvtcom/base/sstring.h"
#include "dbase_server/dbf_files.h"
#include "dbase_server/export.h"

class DBFieldBase;

namespace dvxdb {

// The schema element of a field: empty name and type 0 for none.
DbfFieldDef SchemaElementOf(const DBFieldBase* field);

}  // namespace dvxdb

extern "C" {
DVXDB_API std::int32_t DBFSchemaOpen();
DVXDB_API std::int32_t DBFSchemaAdd(std::int32_t list, DBFieldBase* field);
DVXDB_API std::int32_t DBFCreate(DVStrArg table, std::int32_t list);
DVXDB_API std::int32_t DBFSchemaClose(std::int32_t list);
}
