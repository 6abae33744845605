// Set-up helpers of the table object's tests (see the header).
#include "Qvtdb/tests/table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"

namespace tabletest {

void BuildCustomerDefinition(QVTFile& table, std::int32_t indexNodeLength) {
  table.Definition().SetNames("Kunden", "AA", "");
  table.Definition().SetFileType(QVTFile::kIsam);
  table.Definition().SetAccessMode(QVTFile::kAccessFixed);
  table.Definition().SetIndexNodeLength(indexNodeLength);
  // The fields are indexed from 1, so entry 0 is not set here.
  table.Buffer().AllocDBFields(0, kFieldCount);
  DBField* fields = table.Buffer().GetDBFields();
  fields[kNr] = DBField("NR", 8, 0);
  fields[kName] = DBField("NAME", 20, 8);
  fields[kOrt] = DBField("ORT", 20, 8);
  fields[kNotiz] = DBField("NOTIZ", 10, 13);
  // One leading byte, then each field's length plus one: 1 + 9 + 21 + 21 + 11 = 63. Changing a
  // field's length above means changing its term here too.
  const std::int32_t length = 1 + 9 + 21 + 21 + 11;
  table.Definition().SetBufferLength(length);
  table.Definition().SetRecordLength(length);
  table.Keys().AllocKeys(2);
  table.Keys().Key(1).Alloc(1, 0);
  table.Keys().Key(1).SetFieldNumber(0, kNr);
  table.Keys().Key(1).SetKeyLength(8);
  table.Keys().Key(2).Alloc(2, 0);
  table.Keys().Key(2).SetFieldNumber(0, kName);
  table.Keys().Key(2).SetFieldNumber(1, kNr);
  // 20 bytes of NAME plus 8 of NR; the extra byte per field in the record length is not counted in
  // keys.
  table.Keys().Key(2).SetKeyLength(28);
}

std::vector<unsigned char> DefinitionImage(QVTFile& table) {
  QVTMemFile file;
  {
    // The inner block destroys the store before the bytes are copied out of the file object.
    persistent_QVTMemFile store(file);
    table.serialize(store, persistent::storing);
  }
  return std::vector<unsigned char>(file.Data(), file.Data() + file.Size());
}

std::vector<unsigned char> DefinitionFile(const std::vector<unsigned char>& image,
                                          const std::string& trailer) {
  std::vector<unsigned char> bytes(4 + image.size() + trailer.size());
  // The length counts the image alone: a 300-byte image with the default 13-byte trailer gives 317
  // bytes that begin with the number 300.
  qvtcom::PutU32(bytes.data(), static_cast<std::uint32_t>(image.size()));
  std::copy(image.begin(), image.end(), bytes.begin() + 4);
  std::copy(trailer.begin(), trailer.end(), bytes.begin() + 4 + static_cast<long>(image.size()));
  return bytes;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed assertion leaves only this function; the caller runs on unless it checks for fatal
  // failures.
  ASSERT_TRUE(out.good()) << path;
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, just like an empty file.
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

Installation::Installation() {
  UsePaths(dir_.path());
  QVTFile table;
  BuildCustomerDefinition(table);
  WriteFile(dir_.File("AA.DB"), DefinitionFile(DefinitionImage(table)));
}

Installation::~Installation() {
  // Runs before the member dir_ is destroyed, so the process-wide state is reset while the folder
  // still exists.
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

void Installation::UsePaths(const std::string& folder) {
  const SString path = SString((folder + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  // Must follow the new paths, so that nothing cached under the former folder is used for the new
  // one.
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

// NOTIZ is not touched and keeps what the buffer held.
void SetCustomer(QVTFile& table, int nr, const std::string& name, const std::string& ort) {
  DBField* fields = table.Buffer().GetDBFields();
  fields[kNr] = nr;
  fields[kName] = name.c_str();
  fields[kOrt] = ort.c_str();
}

int NrOf(QVTFile& table) { return table.Buffer().GetDBFields()[kNr].GetInt(); }
std::string NameOf(QVTFile& table) { return table.Buffer().GetDBFields()[kName].GetData(); }
std::string OrtOf(QVTFile& table) { return table.Buffer().GetDBFields()[kOrt].GetData(); }

std::string NameFor(int nr) {
  char name[16];
  // Neighbouring numbers get scattered names, and a name returns after 613 numbers: 0 gives
  // K00000, 1 gives K00563, 613 gives K00000 again. With a 32-bit int the product fits up to nr
  // 271181.
  std::snprintf(name, sizeof name, "K%05d", (nr * 7919) % 613);
  return name;
}

}  // namespace tabletest
