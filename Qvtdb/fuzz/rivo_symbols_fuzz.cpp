// Fuzz target for Rivo symbol files: the input's first byte picks the kind of symbol file
// by its name's ending (0: a text list "SYMBOLE" ".SYM", 1: a previous-generation
// descriptor ".DBD", 2: a table definition ".DB"), the rest is the file. Its symbols are
// read for every record kind, then a small valid Rivo file is read against them record by
// record. Every input must end in a result or a QVTError; anything else is a finding.
#include <cstdint>
#include <string>
#include <string_view>

#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/rivo_file.h"

namespace {

constexpr std::string_view kRivoSymbolsData =
    "K1\r\n v2\r\n*faktu*\r\nL1\r\n*text*\r\n*bin*\r\n3;0A 0B 0C \r\n*endbin*\r\n*eor*\r\n";
constexpr int kMaxRivoRecords = 1000;

void ReadAgainstSymbols(const std::string& symbols) {
  const std::string rivo_data =
      qvtfuzz::WriteScratchFile("DATA.RIV", kRivoSymbolsData.data(), kRivoSymbolsData.size());
  RivoFile rivo;
  for (int kind = 0; kind < RivoFile::kKinds; ++kind) rivo.ReadSymbols(kind, symbols.c_str());
  if (rivo.OpenRivo(rivo_data.c_str()) != 0) return;
  int kind = 0;
  for (int records = 0; records < kMaxRivoRecords; ++records) {
    const int result = rivo.ReadRecord(kind);
    for (int i = 0; i < rivo.SymbolCount(kind); ++i) (void)rivo.Value(kind, i);
    if (result == RivoFile::kEnd) break;
    kind = result;
  }
  rivo.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr const char* kNames[] = {"SYMBOLS.SYM", "SYMBOLS.DBD", "SY.DB"};
  qvtfuzz::EmptyScratchFolder();
  const std::string symbols = qvtfuzz::WriteScratchFile(kNames[data[0] % 3], data + 1, size - 1);
  try {
    ReadAgainstSymbols(symbols);
  } catch (const QVTError&) {
    // A clear error is a good end for a damaged file.
  }
  return 0;
}
