// The application generator's cost beside the console compiler's on the same text:
//   generate  an application document of 1,500 fields in three record types (every
//             second field of record type 0 with a calculation) generated and compiled
//             in memory into the document, on the demo installation: effective lists,
//             conditions, table definition, checks, source and compile
//   dvc       the console compiler (the built dvc, one process) compiling the checked-in
//             source bench/data/appdoc_1500.dv, which is what the generator writes
// Each is timed over the rounds and the medians are printed with their ratio (the aim:
// the generation adds at most half again). The bench first checks that the generator
// still writes the checked-in text.
// Usage: appdoc_generation_bench [--rounds N] [--bin FOLDER] [--write-source FILE]
//   FOLDER holds dvc (default: this program's folder); --write-source writes the
//   generated text to FILE (to renew the checked-in source) and ends.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_switches.h"
#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/fields/dfield.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/base/environment.h"
#include "platform/processes/process.h"

namespace {

constexpr int kFieldsPerType = 500;

class QuietUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return false; }
  void ShowError(const CString& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowErrorList(const std::string& file) override { std::fprintf(stderr, "errors in %s\n", file.c_str()); }
  void SetWindowTitle(const CString&) override {}
};

void FillDocument(CMorvDBDoc& doc) {
  doc.SetTitle("Bench");
  doc.SetTableName("ap");
  doc.Setup().SetFileSettings(0, 0, 1, 0, 2, 0);
  doc.Setup().SetKeyTextEdited("ap0001\r\nap0002+ap0001,I");
  doc.Setup().SetTablesTextEdited("ap\r\nfrei");
  for (int type = 0; type < QVTDBDoc::kRecordTypes; ++type) {
    doc.AllocFields(type, kFieldsPerType);
    doc.SetRecType(type);
    for (int i = 1; i <= kFieldsPerType; ++i) {
      char symbol[16];
      std::snprintf(symbol, sizeof symbol, "a%c%04d", "pqr"[type], i);
      std::string formula;
      if (i % 2 == 0) formula = "INT I;\nI = " + std::to_string(i) + " * 3;\nIF (I > 100) I = I - 1;";
      doc.Field(i).SetAll(nullptr, symbol, formula.empty() ? nullptr : formula.c_str(), nullptr, nullptr,
                          8 + i % 20, i % 3 == 0 ? 2 : 8, 0, 1, i, nullptr, 0, symbol);
    }
  }
  doc.SetRecType(0);
  // The generated text is written beside the error list ("GEN.DV") as it is compiled.
  doc.Compilation().SetSourceList(1, "GEN.DV");
  doc.Compilation().SetLineNumbers(0);
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Wall seconds of argv run to its end; negative when it fails.
double TimedQuietRun(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  auto child = platform::ChildProcess::Start(argv, platform::ProcessOptions{.pipe_output = true});
  if (!child) return -1;
  std::string line;
  while (child->ReadOutputLine(&line)) {
  }
  child->Wait();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return child->ExitCode() == 0 ? seconds : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::string bin = platform::ProgramFolder();
  std::string writeSource;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--bin") == 0) bin = std::filesystem::absolute(argv[i + 1]).string();
    else if (std::strcmp(argv[i], "--write-source") == 0) writeSource = argv[i + 1];
  }
  const std::filesystem::path checkedIn = std::filesystem::path(QVT_SOURCE_DIR) / "bench/data/appdoc_1500.dv";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("appdoc_bench." + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  demo::WriteDemoInstallation(folder.string());

  QuietUi ui;
  CMorvApp app(ui);
  std::vector<double> generate;
  std::string generated;
  for (int round = 0; round < rounds; ++round) {
    CMorvDBDoc doc(app);
    FillDocument(doc);
    const auto start = std::chrono::steady_clock::now();
    doc.Generate();
    generate.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!doc.Compilation().IsCompiled()) {
      std::fprintf(stderr, "the generated application did not compile\n");
      return 1;
    }
    generated = ReadAll(folder / "GEN.DV");
  }
  // The copy ends with the terminating zero byte the compiler reads up to.
  if (!generated.empty() && generated.back() == '\0') generated.pop_back();
  if (!writeSource.empty()) {
    std::ofstream(writeSource, std::ios::binary) << generated;
    std::filesystem::remove_all(folder);
    return 0;
  }
  const bool same = generated == ReadAll(checkedIn);

  std::vector<double> console;
  const std::string out = folder.string() + "/";
  for (int round = 0; round < rounds; ++round) {
    const double seconds = TimedQuietRun({bin + "/dvc", "/NS", "/O:" + out, checkedIn.string()});
    if (seconds < 0) {
      std::fprintf(stderr, "dvc failed on %s\n", checkedIn.string().c_str());
      return 1;
    }
    console.push_back(seconds);
  }
  std::filesystem::remove_all(folder);

  const double g = Median(generate);
  const double c = Median(console);
  std::printf("%-44s %10s\n", "application of 1,500 fields", "median s");
  std::printf("%-44s %10.4f\n", "generate and compile in memory (designer)", g);
  std::printf("%-44s %10.4f\n", "dvc on the checked-in source (one process)", c);
  std::printf("%-44s %10.2f%s\n", "ratio generate / dvc", c > 0 ? g / c : 0.0,
              same ? "" : "   (the checked-in source differs from the generated text)");
  return 0;
}
