// The files of a dBase table as the system names them, and the checks and the creation
// DVXDB does itself: names become native paths, a table's or index's bytes are checked
// before the xbase library reads them, and a new table's header is written here.
// Everything returns a text on failure and throws nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Qvtdb/files/dbase_table_head.h"

namespace dvxdb {

// One field of a new table: name (at most 10 characters), type letter, length, decimals.
struct DbfFieldDef {
  std::string name;
  char type = 'C';
  std::uint8_t length = 0;
  std::uint8_t decimals = 0;
};

// The native path of a table or index named as the system names it ("KUNDEN",
// "c:\daten\kunden.dbf"): the extension (".dbf" or ".ndx", in the case of the name's last
// letter) is added when the name lacks it, then the platform's path function finds the
// file without regard to letter case. False with `error` set when the path is unusable.
bool NativeTableFile(std::string_view name, std::string_view extension, std::string* native, std::string* error);

// Checks the start of a table file (`head`, at least its header when the file has one)
// of `file_size` bytes: a version the library reads, then the system's one check of a
// dBase head (qvtdb::CheckDbfHead). Empty when sound, else what is wrong and where.
// A header without fields gives kDbfNoFields.
using qvtdb::kDbfNoFields;
std::string CheckDbfHeader(const std::vector<unsigned char>& head, std::int64_t file_size);
// Checks a whole index file: a complete header node, a key that fits a node, and a tree
// of nodes inside the file in which every node is reached once, no deeper than 32 levels,
// and holds no more keys than a node takes. Empty when sound.
std::string CheckNdxBytes(const std::vector<unsigned char>& bytes);
// Reads the file at a native path and checks it by its kind: empty when sound, what is
// wrong when damaged, nothing when the file cannot be read.
std::optional<std::string> CheckTableFile(const std::string& native, bool index);

// The bytes of an empty table with these fields, dated `year` (full), `month`, `day`.
std::vector<unsigned char> EmptyDbfBytes(const std::vector<DbfFieldDef>& fields, int year, int month, int day);
enum class CreateResult { kCreated, kExisted, kFailed };
// Creates the table file at `native` with the fields; an existing file is left as it is.
CreateResult CreateDbfFile(const std::string& native, const std::vector<DbfFieldDef>& fields);

}  // namespace dvxdb
