#include "Morv/gen/morv_gen.h"

#include <atomic>
#include <cstdio>
#include <cctype>
#include <exception>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Morv/core/convert/batch_convert.h"
#include "Morv/core/forms/morv_app_source.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/mem_source.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "platform/draw/recording_dc.h"
#include "platform/files/c_stream.h"
#include "platform/files/replace_file.h"

namespace morvgen {
namespace {

constexpr const char* kUsageUtf8 =
    "Aufruf: morv-gen [--help] [--title NAME] [--register DATEI] QUELLE PROGRAMM\n"
    "        morv-gen --document DOKUMENT\n"
    "        morv-gen --convert formulare|masken|infolisten|buchungen|ausgaben|aenderungen|anwendungen DATEI...\n"
    "  Erzeugt im aktuellen Ordner (dem Hauptordner der Installation) ein Programm:\n"
    "  liest das Projekt \"VERSION.MPJ\", setzt dessen Kopf und Definitionen vor den Text\n"
    "  der Datei QUELLE, übersetzt im Speicher und schreibt das Programm nach PROGRAMM.\n"
    "  --title NAME      Name des Programms (sonst der Name von PROGRAMM)\n"
    "  --register DATEI  trägt die Zeilen der Datei in die Anwendungsliste \"AA\" ein\n"
    "  --document DOKUMENT  generiert ein Formular (.fr), eine Infoliste (.br) oder eine\n"
    "                       Maske (.ms), übersetzt es und speichert es mit dem Programm\n"
    "  --convert ART DATEI...  konvertiert Listen (.GFL, .FRM), Infolisten (S49*.GFL),\n"
    "                       Bildschirmmasken (.DBD), Buchungsvorschriften (.BU?),\n"
    "                       Ausgabevorschriften (.PS?), Änderungsvorschriften (.UP) oder\n"
    "                       Dateibeschreibungen (.DSC, .DBD) der Vorgängerversion in\n"
    "                       Dokumente im Formularordner, generiert, übersetzt und\n"
    "                       registriert sie\n"
    "  Fehler der Übersetzung stehen in \"ERRS\" und auf der Standardfehlerausgabe.\n";

// The console's answers: no questions (a command line cannot be asked), texts to
// standard error.
class ConsoleUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return false; }
  void ShowError(const CString& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowErrorList(const std::string& errorFile) override {
    std::string text;
    if (ReadWhole(errorFile, text)) std::fwrite(text.data(), 1, text.size(), stderr);
  }
  void SetWindowTitle(const CString&) override {}

  static bool ReadWhole(const std::string& path, std::string& text) {
    std::FILE* in = platform::OpenStream(path, "rb");
    if (in == nullptr) return false;
    char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
    std::fclose(in);
    return true;
  }
};

bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return platform::ReplaceFileContents(
             path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
      .ok();
}

struct Options {
  std::string document;
  std::optional<ConvertKind> convert;
  std::vector<std::string> files;
  std::string title;
  std::string registration;
  std::string source;
  std::string output;
};

// False for a wrong command line.
bool ParseOptions(int argc, char** argv, Options& options, bool& help) {
  std::vector<std::string> free;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--help" || word == "-h") {
      help = true;
      return true;
    }
    if (word == "--convert") {
      if (i + 1 >= argc) return false;
      const std::string_view kind = argv[++i];
      if (kind == "formulare") options.convert = ConvertKind::kForms;
      else if (kind == "masken") options.convert = ConvertKind::kMasks;
      else if (kind == "infolisten") options.convert = ConvertKind::kInfoLists;
      else if (kind == "buchungen") options.convert = ConvertKind::kBookingRules;
      else if (kind == "ausgaben") options.convert = ConvertKind::kOutputRules;
      else if (kind == "aenderungen") options.convert = ConvertKind::kUpdateRules;
      else if (kind == "anwendungen") options.convert = ConvertKind::kApplications;
      else return false;
      continue;
    }
    if (word == "--title" || word == "--register" || word == "--document") {
      if (i + 1 >= argc) return false;
      std::string& value = word == "--title" ? options.title : word == "--register" ? options.registration : options.document;
      value = argv[++i];
      continue;
    }
    if (word.starts_with("--")) return false;
    free.emplace_back(word);
  }
  if (options.convert) {
    options.files = free;
    return !free.empty() && options.document.empty() && options.title.empty() && options.registration.empty();
  }
  if (!options.document.empty()) return free.empty() && options.title.empty() && options.registration.empty();
  if (free.size() != 2) return false;
  options.source = free[0];
  options.output = free[1];
  if (options.title.empty()) {
    const std::size_t slash = options.output.find_last_of("\\/");
    options.title = slash == std::string::npos ? options.output : options.output.substr(slash + 1);
    const std::size_t dot = options.title.rfind('.');
    if (dot != std::string::npos && dot > 0) options.title.resize(dot);
  }
  return true;
}

int Generate(const Options& options) {
  ConsoleUi ui;
  CMorvApp app(ui);
  std::string body;
  if (!ConsoleUi::ReadWhole(options.source, body)) {
    std::fprintf(stderr, "morv-gen: %s kann nicht gelesen werden\n", options.source.c_str());
    return 2;
  }
  std::string registration;
  if (!options.registration.empty() && !ConsoleUi::ReadWhole(options.registration, registration)) {
    std::fprintf(stderr, "morv-gen: %s kann nicht gelesen werden\n", options.registration.c_str());
    return 2;
  }
  app.LoadProject(kProjectFileName);

  QVTDataDoc doc;
  doc.SetTitle(options.title);
  CFormatMemFile source;
  app.BeginGeneration(&doc, source);
  {
    GenerationLevel level(app);
    MemPrintf(source, "%s\n", body.c_str());
    MemTerminate(source);
    app.CompileGenerated(&doc, source, true);
  }
  if (!doc.IsCompiled() || doc.GetImage().empty()) return 1;
  const std::vector<std::uint8_t> image(doc.GetImage().begin(), doc.GetImage().end());
  if (!WriteWhole(options.output, image)) {
    std::fprintf(stderr, "morv-gen: %s kann nicht geschrieben werden\n", options.output.c_str());
    return 2;
  }
  if (!registration.empty()) {
    InitQVTPathes();
    app.RegisterFromString(registration);
    ld_shutdown();
  }
  return 0;
}

// The kind of a design document by its file's extension (any case).
std::optional<MorvDocKind> KindOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (MorvDocKind kind : {MorvDocKind::kForm, MorvDocKind::kInfoList, MorvDocKind::kMask}) {
    if (extension == MorvDocExtension(kind)) return kind;
  }
  return std::nullopt;
}

// Opens a form, info list or mask, generates it and saves it with its program, as the
// designer's save does.
int GenerateDocument(const Options& options) {
  const std::optional<MorvDocKind> kind = KindOf(options.document);
  if (!kind) {
    std::fprintf(stderr, "morv-gen: %s ist kein Formular, keine Infoliste und keine Maske\n", options.document.c_str());
    return 2;
  }
  InitQVTPathes();
  ConsoleUi ui;
  CMorvApp app(ui);
  app.LoadProject(kProjectFileName);
  MorvApplicationSource applications;
  int result = 0;
  {
    CMorvDoc doc(app, *kind);
    doc.Open(options.document);
    if (!doc.SaveAs(options.document)) result = 2;
    else if (!doc.IsCompiled()) result = 1;
  }
  ld_shutdown();
  return result;
}

// Converts previous-generation files into documents of the form folder, each generated,
// saved and registered; the names saved go to standard output.
int Convert(const Options& options) {
  InitQVTPathes();
  ConsoleUi ui;
  CMorvApp app(ui);
  app.LoadProject(kProjectFileName);
  MorvApplicationSource applications;
  qvtdraw::RecordingDc measure;
  const std::atomic<bool> cancel{false};
  const ConvertSummary summary = ConvertFiles(app, measure, options.files, *options.convert, cancel);
  for (const CString& saved : summary.saved) std::printf("%s\n", saved.c_str());
  const int result = summary.skipped.empty() && app.GenerationErrorTotal() == 0 ? 0 : 1;
  ld_shutdown();
  return result;
}

}  // namespace

int RunMorvGen(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseOptions(argc, argv, options, help)) {
    std::fputs(kUsageUtf8, stderr);
    return 2;
  }
  if (help) {
    std::fputs(kUsageUtf8, stdout);
    return 0;
  }
  try {
    if (options.convert) return Convert(options);
    if (!options.document.empty()) return GenerateDocument(options);
    return Generate(options);
  } catch (const QVTError& error) {
    std::fprintf(stderr, "morv-gen: %s\n", error.what());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "morv-gen: %s\n", error.what());
  }
  ld_shutdown();
  return 2;
}

}  // namespace morvgen
