// Set-up of the maintenance tests' installation (see the header).
#include "maintenance/tests/serv_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "platform/files/folder.h"

namespace servtest {
namespace {

// Stores the definition of a table as a file: four bytes with the length, then the serialised
// definition itself.
void WriteDefinition(const std::string& path, QVTFile& table) {
  QVTMemFile file;
  {
    // The inner block ends the life of store before the size and the data of file are used below.
    persistent_QVTMemFile store(file);
    table.serialize(store, persistent::storing);
  }
  std::string bytes(4, '\0');
  qvtcom::PutU32(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<std::uint32_t>(file.Size()));
  bytes.append(reinterpret_cast<const char*>(file.Data()), file.Size());
  // The unnamed stream is closed at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The head every keyed table here shares: fixed-length records, 512-byte index nodes.
void DefineIsamHead(QVTFile& table, const char* name, const char* code, const char* linked) {
  table.Definition().SetNames(name, code, linked);
  table.Definition().SetFileType(QVTFile::kIsam);
  table.Definition().SetAccessMode(QVTFile::kAccessFixed);
  table.Definition().SetIndexNodeLength(512);
}

// Key `number` over `fields` in order, `length` bytes long.
void DefineKeyOn(QVTFile& table, int number, std::initializer_list<int> fields, int length) {
  // The list of key fields must be allocated before it is filled. Its places count from 0, while
  // keys and fields count from 1. The length is the sum of the field widths without their extra
  // byte: NAME 20 and NR 8 give 28.
  table.Keys().Key(number).Alloc(static_cast<int>(fields.size()), 0);
  int part = 0;
  for (int field : fields) table.Keys().Key(number).SetFieldNumber(part++, field);
  table.Keys().Key(number).SetKeyLength(length);
}

void DefineApplicationList(QVTFile& table) {
  DefineIsamHead(table, "Anwendungen", "AA", "");
  // One field for record type 0. The fields are used from index 1 on, here and in the other
  // tables.
  table.Buffer().AllocDBFields(0, 1);
  table.Buffer().GetDBFields()[1] = DBField("ANW", 8, 8);
  // The field takes its width of 8 and one byte more; the leading 1 belongs to no field.
  table.Definition().SetBufferLength(1 + 9);
  table.Definition().SetRecordLength(1 + 9);
  table.Keys().AllocKeys(1);
  DefineKeyOn(table, 1, {1}, 8);
}

void DefineCustomers(QVTFile& table) {
  DefineIsamHead(table, "Kunden", "KD", "AP");
  table.Definition().SetRecordLinkFlag(true);
  table.Buffer().AllocDBFields(0, kLeer);
  DBField* fields = table.Buffer().GetDBFields();
  fields[kNr] = DBField("NR", 8, 0);
  fields[kName] = DBField("NAME", 20, 8);
  fields[kBild] = DBField("BILD", 16, 13);
  fields[kMuster] = DBField("MUSTER", 17, 13);
  fields[kLeer] = DBField("LEER", 0, 13);
  // After the leading byte come 8 for the record link, then each field with its width plus one: 9,
  // 21, 17, 18, and 1 for LEER, which has no width of its own. The total is 75. A changed field
  // width must be changed here too.
  const std::int32_t length = 1 + 8 + 9 + 21 + 17 + 18 + 1;
  table.Definition().SetBufferLength(length);
  table.Definition().SetRecordLength(length);
  table.Keys().AllocKeys(2);
  DefineKeyOn(table, 1, {kNr}, 8);
  // NAME comes first and NR second, so customers of the same name are ordered by their number.
  DefineKeyOn(table, 2, {kName, kNr}, 28);
}

// A table keyed by a text, so that a key can be all empty.
void DefineTextKeyed(QVTFile& table) {
  DefineIsamHead(table, "Kuerzel", "KT", "AP");
  table.Definition().SetRecordLinkFlag(true);
  table.Buffer().AllocDBFields(0, 2);
  DBField* fields = table.Buffer().GetDBFields();
  fields[1] = DBField("KURZ", 10, 8);
  fields[2] = DBField("TEXT", 20, 8);
  // Built like the length of the customers, with 8 bytes for the link: 41 in total.
  const std::int32_t length = 1 + 8 + 11 + 21;
  table.Definition().SetBufferLength(length);
  table.Definition().SetRecordLength(length);
  table.Keys().AllocKeys(1);
  DefineKeyOn(table, 1, {1}, 10);
}

// The import target: two keys, and a field of each class the import converts.
void DefineImportTarget(QVTFile& table) {
  DefineIsamHead(table, "Importe", "IM", "");
  table.Buffer().AllocDBFields(0, 6);
  DBField* fields = table.Buffer().GetDBFields();
  // The import tests rely on these numbers and widths: Rows picks its columns by number, and the
  // carry from TEXT1 to TEXT2 is worked out for 10 characters.
  fields[1] = DBField("NR", 8, 0);
  fields[2] = DBField("NAME", 20, 8);
  fields[3] = DBField("TEXT1", 10, 8);
  fields[4] = DBField("TEXT2", 10, 8);
  fields[5] = DBField("AKTIV", 1, 5);
  fields[6] = DBField("BETRAG", 10, 2);
  // No 8 bytes for a link here, since the table does not set the record link flag; the total is
  // 66.
  const std::int32_t length = 1 + 9 + 21 + 11 + 11 + 2 + 11;
  table.Definition().SetBufferLength(length);
  table.Definition().SetRecordLength(length);
  table.Keys().AllocKeys(2);
  DefineKeyOn(table, 1, {1}, 8);
  DefineKeyOn(table, 2, {2, 1}, 28);
}

// Positions have no key: a record is reached by its place in the file, through the link of the
// customer or of the position before it.
void DefinePositions(QVTFile& table) {
  table.Definition().SetNames("Positionen", "AP", "");
  table.Definition().SetFileType(QVTFile::kByPosition);
  table.Definition().SetAccessMode(QVTFile::kAccessFixed);
  table.Definition().SetRecordLinkFlag(true);
  table.Definition().SetRecordTypeByteFlag(true);
  // Two layouts share one record: type 1 holds a line of text, type 0 an article with its
  // quantity.
  table.Buffer().AllocDBFields(1, 1);
  table.Buffer().GetDBFields()[1] = DBField("ZEILE", 30, 8);
  table.Buffer().AllocDBFields(0, 2);
  DBField* fields = table.Buffer().GetDBFields();
  fields[1] = DBField("ARTIKEL", 10, 8);
  fields[2] = DBField("MENGE", 6, 0);
  // The longer type decides: ZEILE needs 31 bytes, ARTIKEL and MENGE together 11 + 7 = 18. Before
  // them stand the leading byte, 8 for the link and 1 for the record type, 41 in total.
  const std::int32_t length = 1 + 8 + 1 + 31;
  table.Definition().SetBufferLength(length);
  table.Definition().SetRecordLength(length);
}

std::string FieldText(const DBField& field) { return field.GetData(); }

std::string FieldBytes(const DBField& field) {
  // Takes the full width of the field, so a zero byte inside the value survives. The zeros at the
  // end are dropped as padding, which means that a value ending in zero bytes does not come back
  // whole.
  std::string bytes(field.GetData(), static_cast<std::size_t>(field.GetLa()));
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

void PutBytes(DBField& field, const std::string& bytes) {
  // Clears the field first, so that a shorter value leaves nothing of the previous one behind: "Z"
  // in BILD is followed by 15 zeros. Longer values are cut to the width of the field.
  std::memset(field.GetData(), 0, static_cast<std::size_t>(field.GetLa()));
  std::memcpy(field.GetData(), bytes.data(), std::min<std::size_t>(bytes.size(), field.GetLa()));
}

}  // namespace

void WriteInstallationFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  // The folders must exist before the definitions are written; folder itself is expected to be
  // there, since create_directory makes one level only.
  for (const char* sub : {"Formular", "Mandant0", "BIN"}) fs::create_directory(folder + "/" + sub);
  std::ofstream(folder + "/QVTCONF", std::ios::binary | std::ios::trunc) << "Konfiguration\r\n";
  QVTFile list;
  DefineApplicationList(list);
  WriteDefinition(folder + "/Formular/AA.DB", list);
  QVTFile customers;
  DefineCustomers(customers);
  WriteDefinition(folder + "/Formular/KD.DB", customers);
  QVTFile textKeyed;
  DefineTextKeyed(textKeyed);
  WriteDefinition(folder + "/Formular/KT.DB", textKeyed);
  QVTFile positions;
  DefinePositions(positions);
  WriteDefinition(folder + "/Formular/AP.DB", positions);
  QVTFile importTarget;
  DefineImportTarget(importTarget);
  WriteDefinition(folder + "/Formular/IM.DB", importTarget);
}

Installation::Installation() {
  // The files come first, because InitQVTPathes below starts on them. The old folder is remembered
  // before the change, and tables known from an earlier installation are dropped before the new
  // start.
  WriteInstallationFiles(Folder());
  // EXPECT instead of ASSERT, because ASSERT returns from the function and cannot be used in a
  // constructor.
  EXPECT_TRUE(platform::GetCurrentFolder(&previous_folder_).ok());
  EXPECT_TRUE(platform::SetCurrentFolder(Folder()).ok());
  ClearDBMap();
  TableFiles::ReloadVolumes();
  InitQVTPathes();
}

Installation::~Installation() {
  // The data layer is shut down while its folder is still the current one; the change back comes
  // last.
  ld_shutdown();
  ClearDBMap();
  TableFiles::ReloadVolumes();
  (void)platform::SetCurrentFolder(previous_folder_);
}

bool Installation::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

void Installation::WriteText(const std::string& name, const std::string& text) const {
  // Binary, so that line ends and single bytes reach the file just as the test wrote them.
  std::ofstream(File(name), std::ios::binary | std::ios::trunc) << text;
}

std::string Installation::ReadText(const std::string& name) const {
  // A missing file reads as an empty string, so a test that must tell the two apart asks Exists.
  std::ifstream in(File(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void StoreCustomers(const std::vector<Customer>& customers) {
  QVTFile table;
  table.Open("KD");
  QVTFile positions;
  positions.Open("AP");
  for (const Customer& customer : customers) {
    // A link of 0 ends the chain. Meier's positions are written as "Mutter" with link 0, "frei
    // Haus" pointing to it and "Schraube" pointing to that.
    std::int64_t next = 0;
    // The chain is written from its end, so each record knows its successor.
    for (auto it = customer.positions.rbegin(); it != customer.positions.rend(); ++it) {
      // The type is set before the buffer is cleared and the fields are fetched, because the two
      // types have different fields; type 1 has no second one to fill.
      positions.SetRecType(it->type);
      positions.clearbuf();
      DBField* fields = positions.Buffer().GetDBFields();
      fields[1] = it->first.c_str();
      if (it->type == 0) fields[2] = it->quantity;
      positions.Buffer().SetRecordLink(next);
      std::int64_t at = 0;
      // The place for the new record is obtained before the write and then becomes the link of the
      // record before it.
      positions.Locks().GetFree(&at);
      positions.DWrite(&at);
      next = at;
    }
    table.clearbuf();
    table.Invalidate();
    DBField* fields = table.Buffer().GetDBFields();
    fields[kNr] = customer.nr;
    fields[kName] = customer.name.c_str();
    PutBytes(fields[kBild], customer.bild);
    PutBytes(fields[kMuster], customer.muster);
    // After the loop, next is the place of the first position, or still 0 for a customer without
    // any.
    table.Buffer().SetRecordLink(next);
    table.Write();
  }
  positions.Close();
  table.Close();
}

std::vector<Customer> LoadCustomers() {
  QVTFile table;
  table.Open("KD");
  QVTFile positions;
  positions.Open("AP");
  std::vector<Customer> customers;
  const char lowest[kMaxKeyLength + 1] = {};
  for (int found = table.Read(1, lowest, 0, true); found == 0; found = table.ReadNext()) {
    DBField* fields = table.Buffer().GetDBFields();
    Customer customer{fields[kNr].GetInt(), FieldText(fields[kName]), FieldBytes(fields[kBild]),
                      FieldBytes(fields[kMuster]), {}};
    // The limit of 100 positions ends the loop even if damaged links form a circle; a longer chain
    // would be returned cut off.
    for (std::int64_t link = table.Buffer().GetRecordLink(); link != 0 && customer.positions.size() < 100;
         link = positions.Buffer().GetRecordLink()) {
      positions.DRead(&link, 0);
      // Fetched anew after each read, since the record just read may be of the other type.
      DBField* p = positions.Buffer().GetDBFields();
      customer.positions.push_back({positions.Buffer().RecType(), FieldText(p[1]),
                                    positions.Buffer().RecType() == 0 ? p[2].GetInt() : 0});
    }
    customers.push_back(customer);
  }
  positions.Close();
  table.Close();
  return customers;
}

int DeleteEvenCustomers() {
  QVTFile table;
  table.Open("KD");
  QVTFile positions;
  positions.Open("AP");
  // The numbers are collected first and the records deleted afterwards, so that the walk with
  // ReadNext does not run over a table that is changing.
  std::vector<int> even;
  const char lowest[kMaxKeyLength + 1] = {};
  for (int found = table.Read(1, lowest, 0, true); found == 0; found = table.ReadNext())
    if (table.Buffer().GetDBFields()[kNr].GetInt() % 2 == 0) even.push_back(table.Buffer().GetDBFields()[kNr].GetInt());
  for (int nr : even) {
    // The read below gets no key text, so NR is set in the buffer for it to find the customer.
    table.Buffer().GetDBFields()[kNr] = nr;
    EXPECT_EQ(table.Read(1, nullptr, 0), 0);
    for (std::int64_t link = table.Buffer().GetRecordLink(); link != 0;) {
      positions.DRead(&link, 0);
      // The successor is taken from the buffer before the place is given free, as the chain could
      // not be followed afterwards.
      const std::int64_t next = positions.Buffer().GetRecordLink();
      positions.Locks().SetFree(link);
      link = next;
    }
    // Comes after the positions, whose chain starts in the customer record.
    table.Delete();
  }
  positions.Close();
  table.Close();
  return static_cast<int>(even.size());
}

int UsedRecords(const char* name) {
  QVTFile table;
  table.Open(name);
  int used = 0;
  // The walk starts at 0, and NextDataRecord moves the position on until it returns non-zero. It
  // goes through the data file rather than a key, so it also serves for AP.
  std::int64_t position = 0;
  while (table.NextDataRecord(&position) == 0) ++used;
  table.Close();
  return used;
}

std::int64_t DataFileSize(const std::string& name) {
  std::error_code error;
  // Looks below the current folder, so it needs a living Installation. A file that is missing or
  // cannot be read gives -1, distinct from the 0 of an empty file.
  const auto size = std::filesystem::file_size(std::filesystem::current_path() / "Mandant0" / name, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace servtest
