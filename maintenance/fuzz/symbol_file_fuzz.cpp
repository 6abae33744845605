// Fuzz target for the symbol files of a Rivo import: the input's first byte picks the
// kind of symbol file (0 a text list ".SYM", 1 a table definition ".DB", 2 a
// previous-generation descriptor ".DBD"), the rest is its content. It names the lines of
// a small Rivo file, which is imported into a customer table with position records, the
// same file serving the main and the position records. Every input must end in the
// import's result 0 or 1; anything else is a finding.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "Qvtappl/message_box.h"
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

// An installation of this process's own, made once; the engine's paths point into it
// (the current folder stays, so that the replaying driver finds its inputs).
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

bool PrepareInstallation() {
  std::random_device random;
  std::filesystem::path folder;
  do {
    folder = std::filesystem::temp_directory_path() / ("symbol_fuzz_" + std::to_string(random()));
  } while (!std::filesystem::create_directory(folder));
  Folder() = folder;
  servtest::WriteInstallationFiles(folder.string());
  std::ofstream(folder / "IN.RIV", std::ios::binary)
      << "       1\r\nMeier\r\n*bin*\r\n2;\r\n41 42 \r\n*endbin*\r\n*faktu*\r\nSchraube\r\n"
         "    12\r\n*text*\r\nZeile\r\n*eor*\r\n";
  const std::string main = folder.string() + "/";
  qvtdb::SetInstallPath(qvtdb::InstallPath::kMain, SString(main.c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kData, SString((main + "Mandant0/").c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kForm, SString((main + "Formular/").c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, SString(main.c_str()));
  ClearDBMap();
  QVTFile::ReloadVolumes();
  static QuietBoxes boxes;
  SetMessageBoxHandler(&boxes);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = PrepareInstallation();
  if (!ready || size == 0) return 0;
  const std::string name = (Folder() / kSymbolFileNames[data[0] % 3]).string();
  const std::string input = (Folder() / "IN.RIV").string();
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  const int result = RivoInEx(SString("KD").Release(), SString(input.c_str()).Release(),
                              SString(name.c_str()).Release(), SString(name.c_str()).Release(),
                              SString().Release(), 0, 0, 0);
  if (result != 0 && result != 1) __builtin_trap();
  return 0;
}
