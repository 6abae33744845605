// Sibling-only parts of the table definition: the limits a definition must keep and the
// check that a loaded or designed definition fits its record buffer, key work area and
// index pages. Used by table_definition*.cpp, record_buffer.cpp and the
// opening of tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Qvtdb/export.h"

class QVTFile;
class SString;

namespace qvtdb {

// Far above any real table; a stored count beyond them is damage.
inline constexpr std::int32_t kMaxFieldsPerType = 4096;
inline constexpr std::int32_t kMaxKeyPaths = 255;
// The longest record buffer accepted (records of access mode 3 may span many slots).
inline constexpr std::int32_t kMaxBufferLength = 16 * 1024 * 1024;
// The longest definition file read (the definition and what the designer stores behind it).
inline constexpr std::int64_t kMaxDefinitionFileSize = 64 * 1024 * 1024;
// Index pages hold an entry of a key plus 24 bytes of entry head behind a 16-byte page head.
inline constexpr std::int32_t kIndexPageOverhead = 40;

// Throws QVTError naming the first problem when the definition would make the record
// buffer, the key work area or an index page overflow: negative or oversized lengths, a
// record length of 0 in a table with a file type,
// fields that end behind the buffer, a fixed record longer than the buffer, key fields
// that do not exist in record type 0, keys longer than their length or than 128 bytes,
// index pages too small for a key.
void CheckDefinition(const QVTFile& table);

// Bytes in front of the fields: the spare byte, the record link, the record-type byte.
std::int32_t FieldAreaStart(const QVTFile& table);

// ---- Where definitions come from (table_definition_files.cpp) ----

// Loads the binary definition in bytes into table; errors name `source`.
void LoadDefinitionFromBytes(QVTFile& table, const unsigned char* bytes, std::size_t n,
                             const char* source);
// From the definition cache when it holds `path` (and useCache), else from the file,
// which is then cached.
void LoadDefinition(QVTFile& table, const SString& path, bool useCache);
// The definition file opened with share code 64 and no exception ("nicht gefunden").
void LoadDefinitionFileShared(QVTFile& table, const SString& path, bool cache);
// The definition in the user block of the table's record file, which stays open with
// `share`; the record buffer is laid out for it.
void ReadStoredDefinition(QVTFile& table, int share);

}  // namespace qvtdb
