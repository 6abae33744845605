// Table definition files (".DB") as the form folder holds them: the length of the table's
// stored form (4 bytes, little-endian), then that form. Header only; the test links the
// table library.
#pragma once

#include <cstdint>
#include <fstream>
#include <filesystem>
#include <string>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/tables/qvtfile.h"

namespace testsupport {

inline void WriteTableDefinition(const std::string& path, QVTFile& table) {
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    table.serialize(store, persistent::storing);
  }
  std::ofstream out(path, std::ios::binary);
  unsigned char length[4];
  qvtcom::PutU32(length, static_cast<std::uint32_t>(image.Size()));
  out.write(reinterpret_cast<const char*>(length), 4);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
}

// A small keyed table of file kind `kind` ("NR", eight digits, its one key), named after
// the file and titled `title`.
inline void WriteSmallTableDefinition(const std::string& path, const char* title, int kind) {
  QVTFile table;
  const std::string name = std::filesystem::path(path).stem().string();
  table.Definition().SetNames(SString(title), SString(name.c_str()), SString(""));
  table.Definition().SetFileType(kind);
  table.Definition().SetAccessMode(QVTFile::kAccessFixed);
  table.Definition().SetIndexNodeLength(512);
  table.Buffer().AllocDBFields(0, 1);
  table.Buffer().GetDBFields()[1] = DBField("NR", 8, 0);
  table.Definition().SetBufferLength(10);
  table.Definition().SetRecordLength(10);
  table.Keys().AllocKeys(1);
  table.Keys().Key(1).Alloc(1, 0);
  table.Keys().Key(1).SetFieldNumber(0, 1);
  table.Keys().Key(1).SetKeyLength(8);
  WriteTableDefinition(path, table);
}

}  // namespace testsupport
