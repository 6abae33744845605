// Fuzz target for opening a dBase table with an index and reading through it: the input
// is a 4-byte little-endian length n, n bytes of ".DBF" and the rest as ".NDX"; the low
// bit of the length's last byte marks the index numeric. Both are written to a scratch
// folder and opened as "T;T" by a DVXDB table server, which binds every field and reads
// by number, by key and by steps. Each call must end in status codes or a QVTError;
// a crash, a hang or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "dbase_server/dbf_format.h"
#include "dbase_server/dvdbf.h"

namespace {

// The process's scratch folder, removed when the process ends.
const std::string& ScratchFolder() {
  static const std::string folder = qvtfuzz::ScratchFolder().string();
  return folder;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

int ReadWithKey(dvxdb::DVDBF& server, int key_number, const char* text) {
  const SString value(text);
  return server.DVDBRead(key_number, 1, &value);
}

// Binds the fields the table's descriptors name, as a script's record would.
void BindFields(dvxdb::DVDBF& server, const std::uint8_t* table, std::size_t size) {
  for (std::size_t at = dvxdb::kDbfHeaderSize; at + dvxdb::kDbfDescriptorSize <= size && table[at] != dvxdb::kDbfHeaderEnd;
       at += dvxdb::kDbfDescriptorSize) {
    char name[dvxdb::kDbfFieldNameSize + 1] = {};
    for (std::size_t i = 0; i < dvxdb::kDbfFieldNameSize && table[at + i] != 0; ++i) name[i] = static_cast<char>(table[at + i]);
    (void)server.DVDBFindSymbol(name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t table_size = std::min<std::size_t>(qvtcom::GetU32(data) & 0x00FFFFFF, size - 4);
  const bool numeric = (data[3] & 1) != 0;
  const std::uint8_t* table = data + 4;
  const std::string base = ScratchFolder() + "/T";
  WriteFile(base + ".dbf", table, table_size);
  WriteFile(base + ".ndx", table + table_size, size - 4 - table_size);
  dvxdb::DVDBF server;
  try {
    server.DVDBOpen((base + ";" + base + (numeric ? ",n" : "")).c_str());
    BindFields(server, table, table_size);
    (void)ReadWithKey(server, 1, numeric ? "20" : "M");
    (void)server.DVDBMove(2);
    (void)server.DVDBMove(-3);
    (void)server.DVDBMove(0);
    (void)ReadWithKey(server, 0, "-1");
    (void)server.DVDBMove(-1);
    (void)ReadWithKey(server, 0, "1");
  } catch (const QVTError&) {
    // The open or read error a script would see.
  }
  server.DVDBClose();
  return 0;
}
