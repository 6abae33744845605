// The customer table "KU" (Kunden) of the demos: NR numeric 8, NAME text 20, ORT text 20;
// key 1 NR, key 2 NAME + NR. Its definition file is written as the designer writes one: a
// length word, the stored definition, then the designer's own data (none here).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/tables/qvtfile.h"

namespace demo {

enum : int { kCustomerNr = 1, kCustomerName = 2, kCustomerOrt = 3 };

inline void DescribeCustomers(QVTFile& table) {
  table.Definition().SetNames("Kunden", "KU", "");
  table.Definition().SetFileType(QVTFile::kIsam);
  table.Definition().SetAccessMode(QVTFile::kAccessFixed);
  table.Definition().SetIndexNodeLength(512);
  table.Buffer().AllocDBFields(0, 3);
  DBField* fields = table.Buffer().GetDBFields();
  fields[kCustomerNr] = DBField("NR", 8, 0);
  fields[kCustomerName] = DBField("NAME", 20, 8);
  fields[kCustomerOrt] = DBField("ORT", 20, 8);
  const std::int32_t length = 1 + 9 + 21 + 21;
  table.Definition().SetBufferLength(length);
  table.Definition().SetRecordLength(length);
  table.Keys().AllocKeys(2);
  table.Keys().Key(1).Alloc(1, 0);
  table.Keys().Key(1).SetFieldNumber(0, kCustomerNr);
  table.Keys().Key(1).SetKeyLength(8);
  table.Keys().Key(2).Alloc(2, 0);
  table.Keys().Key(2).SetFieldNumber(0, kCustomerName);
  table.Keys().Key(2).SetFieldNumber(1, kCustomerNr);
  table.Keys().Key(2).SetKeyLength(28);
}

// Writes table's definition file to path as the designer writes one; false when the file
// cannot be written.
inline bool WriteDefinitionFile(QVTFile& table, const std::string& path) {
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    table.serialize(store, persistent::storing);
  }
  unsigned char length[4];
  qvtcom::PutU32(length, static_cast<std::uint32_t>(image.Size()));
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(length), 4);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  return out.good();
}

// Writes "KU.DB" to path; false when the file cannot be written.
inline bool WriteCustomerDefinition(const std::string& path) {
  QVTFile table;
  DescribeCustomers(table);
  return WriteDefinitionFile(table, path);
}

}  // namespace demo
