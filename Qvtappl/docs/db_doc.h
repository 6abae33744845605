// QVTDBDoc: an application definition (".db" in the form folder): one table of an
// application with its two-letter table name, up to three record types (arrays of DField;
// element 0 is a placeholder, elements 1 to n the fields in record order), the key
// descriptions, the list of the application's other tables, the physical settings of its
// record file and, in the designer, the table object built from all of that. Masks are
// application definitions bound to an open table; the designer edits one in a grid.
//
// The selected record type is state every field operation depends on: operations that
// select another type select type 0 again before they return. In a designer document
// (IsDesignerDocument, data_doc.h) the fields live in growable designer arrays and loading
// keeps every field; in a run-time document loading drops the fields an undefined ifdef
// excludes (flag bit 15).
//
// Stored layout (serialize; integers, strings and DField records as in data_doc.h and
// dfield.h; no class-name line of its own):
//   1 table object length L; binary mode: then the L bytes of the table object stored
//     in binary mode (0 when there is none)
//   2 the QVTDataDoc part          15 index block
//   3 table name                   16 chaining
//   4 file count                   17 file type
//   5 tables text                  18 record length
//   6 key count                    19 record-type count, written as 3
//   7 main keys                    20 per record type: field count n; when n > 0 the
//   8 key text                        n + 1 DField records (elements 0 to n)
//   9 application setting A        21 special fields text
//  10 application setting B        22 special fields text (edited)
//  11 block size                   23 an integer 0
//  12 file mode                    24 tables text (edited)
//  13 organisation                 25 key text (edited)
//  14 encrypted                    26 two empty strings
// Loading refuses counts and lengths that the rest of the store cannot hold and record-type
// counts above 3.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/docs/doc_field_cells.h"
#include "Qvtappl/docs/table_setup.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/export.h"

class QVTFile;

// Field flag bit 15: the field is excluded by an ifdef whose name is not defined.
inline constexpr std::uint32_t kFieldFlagExcluded = 0x8000;

class QVTAPPL_API QVTDBDoc : public QVTDataDoc {
 public:
  static constexpr std::int32_t kRecordTypes = 3;

  // An empty definition, as after ClearDocument.
  QVTDBDoc();
  ~QVTDBDoc() override;

  // The base's ClearDocument, then the definition's members; the designer arrays, the
  // texts, table name, file type and record length stay.
  void ClearDocument() override;
  using QVTDataDoc::Initialize;
  // Binds the document (QVTDataDoc::Initialize with the short name), then for every
  // field of the run-time arrays the compiled calculation "<symbol>@ONDATA" of a field
  // with a formula and the reference named by its reference symbol. Throws as the base.
  void Initialize(DocApplication* application);

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // 4097, 4098, 4106, 4126 (above); other codes go to QVTDataDoc::Call. The cells
  // answered for 4097 are proxies (Dvrun/machine/host_field.h) that live as long as the program.
  intptr_t Call(int code, void* first, void* second) override;

  const CString& GetTableName() const { return tableName_; }
  // Lower-cases the name.
  void SetTableName(const CString& name);

  std::int32_t RecType() const { return currentType_; }
  // Selects the fields of a record type; when the definition has record types and a type
  // byte is set, writes the type number into it. Throws QVTError "Invalid Record Type"
  // for a type outside 0 to 2.
  void SetRecType(std::int32_t type);
  std::int32_t RecTypeCount() const { return recTypeCount_; }
  void SetRecTypeCount(std::int32_t count) { recTypeCount_ = count; }
  // The byte of a record buffer that holds the record type (the mask's); null for none.
  void SetTypeByte(char* typeByte) { typeByte_ = typeByte; }

  // Number of fields (elements 1 to n) of the current record type.
  std::int32_t FieldCount() const { return counts_[static_cast<std::size_t>(currentType_)]; }
  // Element index of the current record type's array: the run-time array, or while the
  // document is a designer document the designer array. Throws std::invalid_argument outside the
  // array.
  DField& Field(std::int32_t index);
  // Gives record type type n + 1 empty elements (the run-time array, or the designer
  // array of a designer document) and count n, and selects type 0.
  // REQUIRES: 0 <= type < 3, n >= 0.
  void AllocFields(std::int32_t type, std::int32_t n);
  // Removes element index (1 to n) of the current record type's array; the count drops by
  // one. Throws std::invalid_argument for an index outside 1 to n.
  void RemoveField(std::int32_t index);
  // Designer documents: a field at element index (1 to n + 1) of the current record type,
  // a copy of source with the extensions the designer edits (a default field when null);
  // the later fields move up one element and the count grows by one. Throws
  // std::invalid_argument for an index outside 1 to n + 1 and std::logic_error for a
  // run-time document.
  void InsertField(std::int32_t index, const DField* source);
  // Takes over a run-time array of n + 1 fields for record type type (as a previous-
  // generation descriptor fills it) and selects type 0.
  // REQUIRES: 0 <= type < 3, n >= 0, array holds n + 1 elements (may be null for n = 0).
  void AdoptFields(std::int32_t type, std::unique_ptr<DField[]> array, std::int32_t n);

  // The other tables, key paths, application and file settings, file type, record length
  // and special fields (table_setup.h).
  TableSetup& Setup() { return setup_; }
  const TableSetup& Setup() const { return setup_; }
  // The designer's table object, null when there is none.
  QVTFile* GetTable() const { return table_.get(); }
  void SetTable(std::unique_ptr<QVTFile> table);

 private:
  // The field of record type 0 with that symbol (not excluded) when the symbol begins with
  // the short name, else the application's; null when neither has it. Selects type 0.
  DBFieldBase* LookupFieldSymbol(const char* symbol);
  void ReleaseFieldProxies();
  void FreeRunFields();
  // Loading and storing of one record type's fields (db_doc_store.cpp).
  void LoadRecordType(persistent_store& store, std::int32_t type);
  void StoreRecordType(persistent_store& store, std::int32_t type);

  CString tableName_;
  TableSetup setup_;
  std::unique_ptr<DField[]> fields_[kRecordTypes];  // run-time arrays, n + 1 elements
  std::int32_t counts_[kRecordTypes] = {};
  std::int32_t currentType_ = 0;
  std::int32_t recTypeCount_ = 0;
  char* typeByte_ = nullptr;
  std::deque<DField> designer_[kRecordTypes];  // the designer's arrays
  std::unique_ptr<QVTFile> table_;
  DocFieldCells fieldProxies_;  // cells answered for 4097
};
