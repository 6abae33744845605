// Fuzz target for the Rivo reader: the input's first byte picks a previous-generation
// descriptor (0: its symbol list is parsed) or a Rivo file (1: the rest is written to a
// scratch file and read record by record, each binary value decoded and the values
// copied into a number, a yes/no and a date field). Every input must end in a result or
// a QVTError; anything else is a finding.
#include <cstdint>
#include <string>
#include <string_view>

#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/fields/field_type.h"
#include "Qvtdb/tables/rivo_file.h"

namespace {

std::string ScratchFile(const char* name, std::string_view bytes) {
  return qvtfuzz::WriteScratchFile(name, bytes.data(), bytes.size());
}

void ReadRivo(std::string_view bytes) {
  const std::string symbols = ScratchFile("SYMBOLS.SYM", "SYMBOLE\r\nA\r\nB\r\nC\r\n");
  const std::string data = ScratchFile("DATA.RIV", bytes);
  RivoFile rivo;
  for (int kind = 0; kind < RivoFile::kKinds; ++kind) rivo.ReadSymbols(kind, symbols.c_str());
  rivo.SetOem(!bytes.empty() && (bytes.front() & 1) != 0);
  DBFieldBase fields[] = {{10, 2}, {1, kTypeYesNo}, {10, 10}};
  for (DBFieldBase& field : fields) field.Alloc();
  for (int kind = 0; kind < RivoFile::kKinds; ++kind) {
    for (int i = 0; i < rivo.SymbolCount(kind) && i < 3; ++i) rivo.FieldLink(kind, i) = &fields[i];
    rivo.AllocPrimaryKeyFieldLinks(kind, 1);
    rivo.KeyLink(kind, 0) = 0;
  }
  struct Release {
    DBFieldBase* fields;
    ~Release() {
      for (int i = 0; i < 3; ++i) fields[i].Delete();
    }
  } release{fields};
  if (rivo.OpenRivo(data.c_str()) != 0) return;
  int kind = 0;
  for (int records = 0; records < 10000; ++records) {
    const int result = rivo.ReadRecord(kind);
    for (int i = 0; i < rivo.SymbolCount(kind); ++i) {
      const SString& value = rivo.Value(kind, i);
      qvtdb::DecodeRivoBinary(
          std::string_view(value.Len() > 0 ? value.GetData() : "",
                           static_cast<std::size_t>(value.Len())),
          64);
    }
    rivo.CopyKeyFields(kind);
    rivo.CopyFields(kind);
    if (result == RivoFile::kEnd) break;
    kind = result;
  }
  rivo.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  qvtfuzz::EmptyScratchFolder();
  try {
    if (data[0] == 0)
      qvtdb::DescriptorSymbols(rest);
    else
      ReadRivo(rest);
  } catch (const QVTError&) {
    // A clear error is a good end for a damaged file.
  }
  return 0;
}
