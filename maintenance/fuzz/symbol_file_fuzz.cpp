// Fuzz target for the symbol files of a Rivo import: the input's first byte picks the
// kind of symbol file (0 a text list ".SYM", 1 a table definition ".DB", 2 a
// previous-generation descriptor ".DBD"), the rest is its content. It names the lines of
// a small Rivo file, which is imported into a customer table with position records, the
// same file serving the main and the position records. With 3 the rest is the Rivo file
// itself, read with the tables' own definitions. Every input must end in the import's
// result 0 or 1; anything else is a finding.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Qvtappl/program/message_box.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/serv_fixture.h"

namespace {

// Error boxes are expected for most inputs; they are answered without a trace.
class QuietBoxes final : public MessageBoxHandler {
 public:
  int Show(const std::string&, int style, CallMeBack*) override {
    return (style & 0x0F) == kMbYesNo ? kIdNo : kIdOk;
  }
};

constexpr const char* kSymbolFileNames[] = {"FUZZ.SYM", "FUZZ.DB", "FUZZ.DBD"};
constexpr int kRivoInput = 3;
constexpr const char* kSampleRivo =
    "       1\r\nMeier\r\n*bin*\r\n2;\r\n41 42 \r\n*endbin*\r\n*faktu*\r\nSchraube\r\n"
    "    12\r\n*text*\r\nZeile\r\n*eor*\r\n";

// An installation of this process's own, made once; the engine's paths point into it
// (the current folder stays, so that the replaying driver finds its inputs).
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

bool PrepareInstallation() {
  // The process's scratch folder, removed when the process ends.
  const std::filesystem::path folder = qvtfuzz::ScratchFolder();
  Folder() = folder;
  servtest::WriteInstallationFiles(folder.string());
  const std::string main = folder.string() + "/";
  qvtdb::SetInstallPath(qvtdb::InstallPath::kMain, SString(main.c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kData, SString((main + "Mandant0/").c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kForm, SString((main + "Formular/").c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, SString(main.c_str()));
  ClearDBMap();
  TableFiles::ReloadVolumes();
  static QuietBoxes boxes;
  SetMessageBoxHandler(&boxes);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = PrepareInstallation();
  if (!ready || size == 0) return 0;
  const bool rivoInput = data[0] % 4 == kRivoInput;
  const std::string name = rivoInput ? std::string() : (Folder() / kSymbolFileNames[data[0] % 4]).string();
  const std::string input = (Folder() / "IN.RIV").string();
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::ofstream(rivoInput ? input : name, std::ios::binary | std::ios::trunc)
      .write(rest.data(), static_cast<std::streamsize>(rest.size()));
  if (!rivoInput) std::ofstream(input, std::ios::binary | std::ios::trunc) << kSampleRivo;
  const int result = RivoInEx(SString("KD").Release(), SString(input.c_str()).Release(),
                              SString(name.c_str()).Release(), SString(name.c_str()).Release(),
                              SString().Release(), 0, 0, 0);
  if (result != 0 && result != 1) __builtin_trap();
  return 0;
}
