// The tables of the demo installation as the designer would define them: the application
// list "AA" and the user table "US", each a list of columns (symbol, label, length, type
// code) and key paths over them. WriteTableDefinition turns a layout into an application
// definition (".DB" in the form folder) with its table object built and stored by the
// document model's own code, as the designer saves it: saved unchanged in the designer,
// its table stays as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Column {
  const char* symbol;
  const char* label;
  std::int32_t length;
  std::int32_t type;  // 0-4 number with that many decimals, 8 text, 10 date
  std::uint32_t flags = 0;          // the field's designer flags
  const char* reference = nullptr;  // symbol of the field it refers to
};

struct KeyPath {
  std::vector<int> fields;  // column numbers from 1
  std::int32_t flags = 0;   // kKeyIgnoreCase and its kin
};

struct TableLayout {
  const char* shortName;  // two letters, upper case
  const char* title;
  std::vector<Column> columns;
  std::vector<KeyPath> keys;
  // What an application's main and position tables add: text-line columns (record type
  // 1), a link to a chain of records, the set text (its places; the second names the
  // table a chained table's records extend into) and the job-symbol text. A table
  // without key paths keeps its records by position.
  std::vector<Column> textColumns = {};
  bool chained = false;
  std::string tablesText = {};
  std::string specialText = {};
  // The places of the set: 0 for the lines of the set text, as the designer counts them.
  std::int32_t fileCount = 0;
  // A table that names, against its set, another table its records extend into (no
  // definition the designer writes): empty for the set's rule.
  std::string extendedName = {};
  // A document application's option: its documents are bound to no reference record.
  bool noReference = false;
  // How many of the key paths are the table's own; those behind them lead into the
  // reference table of a document application. 0: all of them.
  std::int32_t ownKeys = 0;
};

// The application list: job, application, sub-job, program, name, form, group, level,
// comment, change date, user, shortcut id. Key path 1: job, application, program,
// sub-job; key path 2: application (any letter case), program.
TableLayout ApplicationListLayout();
// The user table with a password column of passwordWidth characters (the hash needs 97).
// Key path 1: the user id.
TableLayout UserTableLayout(std::int32_t passwordWidth = 128);

// The form parameters "FO": page margins, form file and name, orientation, paper size,
// printer, paper type, header and its margins, paper feed, quality and preview switches.
// Key path 1: the form name.
TableLayout FormParameterLayout();

// Writes "<shortName>.DB" into formFolder; throws QVTError (or std::runtime_error when
// the file cannot be written).
void WriteTableDefinition(const TableLayout& layout, const std::string& formFolder);

// The customers "KD" of the application "Kunden": number, name and town; key path 1: the
// number, key path 2: the name (any letter case), which the info list searches by.
TableLayout CustomerLayout();

}  // namespace demo
