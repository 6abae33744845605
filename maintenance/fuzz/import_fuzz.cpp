// Fuzz target for the import's readers, in memory: the input's first byte picks what the
// rest is. 0: an import description, which is read and then drives a small fixed input.
// 1 to 6: input of that kind (the second byte is FIELDSEP for kind 1), read with a fixed
// description of two layouts (one for kinds 4 to 6). Every record is read, its layout
// chosen and its values taken and converted. A QVTError is an expected end; anything
// else (a crash, a hang, another exception) is a finding.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "maintenance/import_description.h"
#include "maintenance/import_input.h"
#include "maintenance/import_values.h"

namespace {

constexpr const char* kFuzzLayouts =
    "FIELDSA=A\n\"\",0,1,0,0,\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",5,3,0,0,\"x\"\n\"T\",0,0,0,8,\"\"\nEND\n"
    "FIELDSB=B\n\"\",0,1,0,0,\"\"\n\"W\",0,-1,0,2,\"1\"\nEND\n";
constexpr const char* kFuzzOneLayout =
    "FIELDSA=\"\"\n\"NR\",0,4,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\n\"F\",0,0,0,8,\"\"\nEND\n";
constexpr const char* kFuzzSmallInput = "A;1;\"zwei\";3\nB,4,5\n\"A\"|x|y\n*eor*\n*faktu*\n";

void ReadAll(qvtserv::ImportDescription& description, std::string input) {
  qvtserv::ImportInput reader(description, std::make_unique<qvtserv::MemoryByteSource>(std::move(input)));
  std::vector<std::string> raw;
  while (reader.NextRecord()) {
    const qvtserv::ImportLayout* layout = reader.ChooseLayout();
    if (layout == nullptr) continue;
    reader.TakeValues(*layout, &raw);
    qvtserv::ConvertValues(*layout, std::vector<DBField*>(raw.size()), raw);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const int kind = data[0] % 7;
  try {
    if (kind == 0) {
      const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
      qvtserv::ImportDescription description = qvtserv::ParseImportDescription(text);
      ReadAll(description, kFuzzSmallInput);
      return 0;
    }
    std::string text = "FILETYPE=" + std::to_string(kind) + "\nFIELDSEP=" + std::to_string(data[1]) +
                       "\nRECLEN=" + std::to_string(1 + data[1] % 40) + "\nBUFLEN=" + std::to_string(2 + data[1]) +
                       "\n" + (kind >= 4 ? kFuzzOneLayout : kFuzzLayouts);
    qvtserv::ImportDescription description = qvtserv::ParseImportDescription(text);
    ReadAll(description, rest);
  } catch (const QVTError&) {
  }
  return 0;
}
