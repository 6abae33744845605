// The table object an application definition carries at the front of its file, built from
// the definition's field rows and settings: the record layouts of the fields that are in
// the table, the key paths of the key text, record and index sizes and the file
// organisation, as the engine loads them (QVTFile::DBDOpen). The designer builds it on
// every save; a definition written by a program is built the same way, so that the
// designer saving it unchanged keeps its table as it was.
#pragma once

#include <cstdint>
#include <functional>

#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

// Field flag bit 7 (letter P) in an application definition: the field takes room in the
// definition's full record but is no field of the table.
inline constexpr std::uint32_t kFieldFlagNotInTable = 0x80;

// Where the build reports what it cannot take (a 1252 text: an unknown key attribute or
// key field, too many keys, fields or tables); the build goes on.
using DefinitionFinding = std::function<void(const CString&)>;

// Builds doc's table object and replaces the one it had. keyText: the key paths, one a
// line ("field+field,attributes"), with any defines already applied. doc keeps the number
// of key paths with keyText, its full record length, the file type code and the number of
// lines of its table list. Record type 0 is selected afterwards.
QVTAPPL_API void BuildDefinitionTable(QVTDBDoc& doc, const CString& keyText, const DefinitionFinding& report);

// The name of the table whose records extend a table's (the definition's extended file
// name): only a chained table has one, the second line of its effective table list (empty,
// so none, for a "FREI" or "LEER" place). The engine takes a table as extended exactly
// when it is chained and names such a table (QVTFile::IsExtendedFile).
QVTAPPL_API CString ExtendedTableName(bool chained, const CString& effectiveTables);

// The table list as a definition keeps it, from its source with any defines applied: one
// line per line, upper case, "FREI" and "LEER" emptied (the place stays), each ended by
// CR LF.
QVTAPPL_API CString EffectiveTableList(CString expanded);
