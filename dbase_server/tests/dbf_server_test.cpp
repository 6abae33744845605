// The table server and the schema functions inside one process: the names of the open
// text, the schema element of a field, the limits DVXDB sets, and damaged
// tables and indexes, each refused with the open error before the xbase library reads
// them, leaving no file open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/dbfield.h"
#include "dbase_server/dbf_files.h"
#include "dbase_server/dvdbf.h"
#include "dbase_server/open_names.h"
#include "dbase_server/schema_list.h"
#include "dbase_server/tests/kunden_fixture.h"
#include "testsupport/child_process.h"

namespace dvxdb_test {
namespace {

// Calls the parser, the schema exports and the table server directly, without compiling a script.
// The name and schema tests need no files, while DbfServerTest makes the customer table in a
// temporary folder, opens it through DVDBF and compares error texts. Descriptor counts taken
// before an open and after the close show whether a failed open let go of its files. The damage
// test restores both files before each case, so one case's damage cannot reach the next.
TEST(DbfOpenNames, SplitsTableAndIndexes) {
  struct Case {
    const char* text;
    const char* table;
    std::vector<std::pair<std::string, bool>> indexes;
  };
  // The rows fix the edges: only a lone n or N makes an index numeric, so "x", "nn" and an empty
  // option do not, and a ";" with nothing after it still counts as an index with an empty name.
  const Case cases[] = {
      {"KUNDEN", "KUNDEN", {}},
      {"KUNDEN;KUNDNR,n;NAME", "KUNDEN", {{"KUNDNR", true}, {"NAME", false}}},
      {"K;A,N;B,x;C,;D,nn", "K", {{"A", true}, {"B", false}, {"C", false}, {"D", false}}},
      {"K;", "K", {{"", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const dvxdb::OpenNames names = dvxdb::ParseOpenNames(c.text);
    EXPECT_EQ(names.table, c.table);
    // IndexName has no comparison of its own, so the result is copied into pairs that can be
    // compared and printed as a whole.
    std::vector<std::pair<std::string, bool>> got;
    for (const dvxdb::IndexName& index : names.indexes) got.emplace_back(index.name, index.numeric);
    EXPECT_EQ(got, c.indexes);
  }
}

TEST(DbfSchema, ElementOfAField) {
  struct Case {
    const char* symbol;
    std::int32_t length;
    std::int32_t type_code;
    const char* name;
    char type;
    int dbf_length;
    int decimals;
  };
  // A name over 10 characters first loses two letters and is then cut to 10: KDSEHRLANGERNAME
  // becomes SEHRLANGERNAME, then SEHRLANGER. KUNDNR is short enough to stay whole, although its
  // first two letters could pass for a prefix. A date is always 8 long, whatever length the field
  // gives, here 10.
  const Case cases[] = {
      {"KDKUNDNUMMER", 8, 0, "KUNDNUMMER", 'N', 8, 0},  // the table prefix goes
      {"KUNDNR", 6, 2, "KUNDNR", 'N', 6, 2},
      {"KDSEHRLANGERNAME", 10, 55, "SEHRLANGER", 'N', 10, 0},  // further numbers: no decimals
      {"DATUM", 10, 10, "DATUM", 'D', 8, 0},
      {"AKTIV", 1, 5, "AKTIV", 'L', 1, 0},
      {"NAME", 30, 8, "NAME", 'C', 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    const DBField field(c.symbol, c.length, c.type_code);
    const dvxdb::DbfFieldDef element = dvxdb::SchemaElementOf(&field);
    EXPECT_EQ(element.name, c.name);
    EXPECT_EQ(element.type, c.type);
    EXPECT_EQ(element.length, c.dbf_length);
    EXPECT_EQ(element.decimals, c.decimals);
  }
  // Type 0 is the mark at which DBFCreate stops taking fields from a list.
  EXPECT_EQ(dvxdb::SchemaElementOf(nullptr).type, 0);
}

TEST(DbfSchema, ListsRefuseWhatTheyCannotHold) {
  const std::int32_t list = DBFSchemaOpen();
  ASSERT_NE(list, 0);
  // A descriptor holds the length in one byte, where 300 would turn into 44; 255 is the largest
  // that fits.
  const DBField wide("LANG", 300, 8);
  const DBField fits("NAME", 255, 8);
  // The casts only satisfy the exported signature; the function reads the field and does not
  // change it.
  EXPECT_EQ(DBFSchemaAdd(list, const_cast<DBField*>(&wide)), 0);
  EXPECT_EQ(DBFSchemaAdd(list, const_cast<DBField*>(&fits)), 1);
  // The answer is 0, yet an empty element is still added to the list, and it ends the fields for
  // DBFCreate.
  EXPECT_EQ(DBFSchemaAdd(list, nullptr), 0);
  EXPECT_EQ(DBFSchemaAdd(list + 1000, const_cast<DBField*>(&fits)), 0);  // no list of ours
  EXPECT_EQ(DBFSchemaClose(list), 1);
  // The first close took the list out of the live set, so the same id is refused instead of being
  // freed twice.
  EXPECT_EQ(DBFSchemaClose(list), 0);
}

// Each test works on its own copy of the customer table, so it may damage the files freely.
class DbfServerTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeCustomerTable(dir_.path()); }
  std::string File(const std::string& name) const { return dir_.File(name); }

  // The open text of the customer table with these index parts, named by
  // their paths in the folder.
  std::string OpenText(const std::vector<std::string>& indexes) const {
    std::string open_text = File("kunden");
    // An index part may carry its option: "kundnr,n" becomes the folder's path to kundnr followed
    // by ",n", which the parser splits off again.
    for (const std::string& index : indexes) open_text += ";" + File(index);
    return open_text;
  }
  // Opens `open_text` in a new server; the error text, or "" when it opened. The server is
  // closed either way.
  std::string OpenError(const std::string& open_text) {
    dvxdb::DVDBF server;
    std::string error;
    try {
      server.DVDBOpen(open_text.c_str());
    } catch (const QVTError& e) {
      // Copied into a std::string because the exception object ends with the handler.
      error = e.ErrorText().GetData();
    }
    // Needed after a failure too: the table and earlier indexes may already be open when a later
    // index fails.
    server.DVDBClose();
    return error;
  }

  // Overwrites bytes in place. The range check keeps a wrong offset from writing past the text, so
  // the file's size stays the same.
  void Patch(const std::string& name, std::size_t offset, std::vector<unsigned char> bytes) {
    std::string text = testsupport::ReadWholeFile(File(name));
    ASSERT_LE(offset + bytes.size(), text.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) text[offset + i] = static_cast<char>(bytes[i]);
    Write(name, text);
  }
  void Write(const std::string& name, const std::string& text) {
    // Mode "wb" empties the file first, which lets the damage test shorten a file by writing less.
    std::FILE* f = std::fopen(File(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  testsupport::TempDir dir_;
};

// An open that fails part-way leaves nothing open once the server is closed, as the run
// time closes it; so does a server whose script asked for a field the table lacks.
TEST_F(DbfServerTest, FailedOpensLeaveNoFileOpen) {
  // Counts are compared with this one rather than with a fixed number, as the test process has
  // files of its own open.
  const int before = OpenDescriptors();
  // The number index opens first and the second name fails, so there is something to let go of.
  EXPECT_EQ(OpenError(OpenText({"kundnr,n", "fehlt"})), "Kann Index nicht oeffnen : " + File("fehlt"));
  EXPECT_EQ(OpenDescriptors(), before);
  {
    dvxdb::DVDBF server;
    server.DVDBOpen(OpenText({"kundnr,n", "name"}).c_str());
    EXPECT_GT(OpenDescriptors(), before);
    EXPECT_NE(server.DVDBFindSymbol("NAME"), nullptr);
    // A missing field gives a null pointer and no exception, and the server must still close
    // cleanly afterwards.
    EXPECT_EQ(server.DVDBFindSymbol("FEHLT"), nullptr);
    server.DVDBClose();
    EXPECT_EQ(OpenDescriptors(), before);
  }
}

TEST_F(DbfServerTest, DamagedFilesGiveTheOpenError) {
  struct Case {
    const char* name;
    const char* file;
    std::size_t offset;
    std::vector<unsigned char> bytes;
    std::size_t cut;  // the file's new size; 0 keeps it
    // Looked for anywhere in the message; what the message begins with is checked separately, by
    // file.
    const char* error_start;
  };
  const std::string table_error = "Kann Tabelle nicht oeffnen : ";
  const std::string index_error = "Kann Index nicht oeffnen : ";
  // Numbers in both formats are stored low byte first: FF 7F is a header length of 32767, F4 01 a
  // key size of 500. A header length of 40 has no room for one descriptor, which needs 32 + 32.
  // Index nodes are 512 bytes, so offset 512 is node 1, and the last row makes it point to itself,
  // a walk that would not end by itself. "\xFC" stands apart from "ber" because b is a hex digit
  // and would be read into the escape.
  const Case cases[] = {
      {"short header", "kunden.dbf", 0, {}, 20, "Kopf k\xFCrzer als 32 Bytes"},
      {"header length beyond the file", "kunden.dbf", 8, {0xFF, 0x7F}, 0, "Kopfl\xE4nge reicht \xFC" "ber das Dateiende"},
      {"descriptors beyond the header", "kunden.dbf", 8, {40, 0}, 0, "Feldbeschreibung reicht \xFC" "ber den Kopf"},
      {"record length 0", "kunden.dbf", 10, {0, 0}, 0, "Satzl\xE4nge unter 2"},
      {"field length 0", "kunden.dbf", 32 + 16, {0}, 0, "Feldl\xE4nge passt nicht zum Feldtyp"},
      {"records beyond the end", "kunden.dbf", 4, {0xFF, 0xFF, 0, 0}, 0, "S\xE4tze reichen \xFC" "ber das Dateiende"},
      {"unknown version", "kunden.dbf", 0, {0x30}, 0, "unbekannte Version"},
      {"index shorter than a node", "name.ndx", 0, {}, 100, "index header shorter than one node"},
      {"key longer than a node", "name.ndx", 12, {0xF4, 0x01}, 0, "key entry size does not fit the key"},
      {"too many keys per node", "name.ndx", 14, {40, 0}, 0, "key longer than a node"},
      {"root beyond the file", "name.ndx", 0, {0x40, 0, 0, 0}, 0, "root node beyond the file"},
      {"root that is the header", "name.ndx", 0, {0, 0, 0, 0}, 0, "root node beyond the file"},
      {"more keys than a node takes", "name.ndx", 512, {0xFF, 0, 0, 0}, 0, "more keys than a node takes"},
      {"a node pointing back up", "name.ndx", 512 + 4, {1, 0, 0, 0}, 0, "node that points back up the tree"},
  };
  const std::string table = testsupport::ReadWholeFile(File("kunden.dbf"));
  const std::string index = testsupport::ReadWholeFile(File("name.ndx"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("kunden.dbf", table);
    Write("name.ndx", index);
    if (!c.bytes.empty()) Patch(c.file, c.offset, c.bytes);
    // Rereads the file so that a cut would also keep a patch made just before.
    if (c.cut != 0) Write(c.file, testsupport::ReadWholeFile(File(c.file)).substr(0, c.cut));
    const int before = OpenDescriptors();
    const std::string error = OpenError(OpenText({"kundnr,n", "name"}));
    const bool is_table = std::string(c.file) == "kunden.dbf";
    // rfind with position 0 matches only at the start, so the prefix tells a table error from an
    // index error.
    EXPECT_EQ(error.rfind(is_table ? table_error : index_error, 0), 0u) << error;
    EXPECT_NE(error.find(c.error_start), std::string::npos) << error;
    EXPECT_EQ(OpenDescriptors(), before);
  }
  // A table without fields.
  std::string bare = table.substr(0, 33);
  bare[8] = 33;
  bare[10] = 1;
  bare[32] = 0x0D;
  Write("kunden.dbf", bare + "\x1A");
  EXPECT_EQ(OpenError(OpenText({})), "Tabelle enth\xE4lt keine Felder");
  Write("kunden.dbf", table);
  Write("name.ndx", index);
  // With the saved bytes back in place the same open succeeds, so the errors above came from the
  // damage alone.
  EXPECT_EQ(OpenError(OpenText({"kundnr,n", "name"})), "");
}

}  // namespace
}  // namespace dvxdb_test
