/*
 * Builds the inputs of the update tests: a serialized definition of KD in one of two changed
 * layouts, and plain files under a given folder. The definition is assembled in a QVTFile,
 * serialized into memory, then written behind a four-byte length. Its path is relative, so the
 * process must already be in the installation's main folder.
 */
#include "maintenance/tests/update_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/tables/qvtfile.h"

namespace servtest {

void WriteNewCustomerDefinition(NewCustomerLayout layout) {
  QVTFile table;
  table.Definition().SetNames("Kunden", "KD", "AP");
  table.Definition().SetFileType(QVTFile::kIsam);
  table.Definition().SetAccessMode(QVTFile::kAccessFixed);
  table.Definition().SetIndexNodeLength(512);
  table.Definition().SetRecordLinkFlag(true);
  // Fields are numbered from 1 to 6 here; entry 0 is left as allocated.
  table.Buffer().AllocDBFields(0, 6);
  DBField* fields = table.Buffer().GetDBFields();
  fields[1] = DBField("NR", 8, 0);
  fields[2] = DBField("NAME", 20, 8);
  fields[3] = DBField("BILD", 16, 13);
  fields[4] = DBField("MUSTER", 17, 13);
  fields[5] = DBField("LEER", 0, 13);
  fields[6] = layout == NewCustomerLayout::kExtraField ? DBField("ORT", 20, 8) : DBField("NEU", 8, 0);
  const std::int32_t extra = layout == NewCustomerLayout::kExtraField ? 21 : 9;
  // Each field takes its width plus one byte, so NAME of 20 takes 21 and LEER of 0 takes 1. The
  // sum is 96 with ORT and 84 with NEU.
  const std::int32_t length = 1 + 8 + 9 + 21 + 17 + 18 + 1 + extra;
  table.Definition().SetBufferLength(length);
  table.Definition().SetRecordLength(length);
  table.Keys().AllocKeys(2);
  const int firstKeyField = layout == NewCustomerLayout::kExtraField ? 1 : 6;
  table.Keys().Key(1).Alloc(1, 0);
  table.Keys().Key(1).SetFieldNumber(0, firstKeyField);
  table.Keys().Key(1).SetKeyLength(8);
  table.Keys().Key(2).Alloc(2, 0);
  table.Keys().Key(2).SetFieldNumber(0, 2);
  table.Keys().Key(2).SetFieldNumber(1, 1);
  // NAME's 20 plus NR's 8, in that segment order.
  table.Keys().Key(2).SetKeyLength(28);
  QVTMemFile file;
  {
    persistent_QVTMemFile store(file);
    table.serialize(store, persistent::storing);
  }
  // The length is taken only after the store's scope has closed.
  std::string bytes(4, '\0');
  qvtcom::PutU32(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<std::uint32_t>(file.Size()));
  bytes.append(reinterpret_cast<const char*>(file.Data()), file.Size());
  std::ofstream("Formular/KD.DB", std::ios::binary | std::ios::trunc) << bytes;
}

void WriteFileIn(const std::string& folder, const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A missing file reads as an empty string, just like an empty one.
std::string ReadFileIn(const std::string& folder, const std::string& name) {
  std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace servtest
