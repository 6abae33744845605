/*
 * Carries out one morv-gen command, from the argument words to the exit code. RunMorvGen has the
 * words parsed and picks one of three paths: Convert, GenerateDocument or Generate. All three
 * answer through ConsoleUi and load the project from the current folder before they generate.
 * Generate compiles a plain source text and writes the bare program image, while the other two
 * work on design documents and set up the installation paths first. An exception from a path ends
 * in RunMorvGen, which reports it, calls ld_shutdown and returns 2.
 */
#include "Morv/gen/morv_gen.h"

#include <algorithm>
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
#include "Morv/gen/morv_gen_command.h"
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

// Printed to standard output for --help, and to standard error after the reason when the command
// line is refused.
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
  // An error file that cannot be opened is passed over without a message.
  void ShowErrorList(const std::string& errorFile) override {
    std::string text;
    if (ReadWhole(errorFile, text)) std::fwrite(text.data(), 1, text.size(), stderr);
  }
  void SetWindowTitle(const CString&) override {}

  // Appends to text without clearing it, so callers hand in an empty string. Binary mode keeps
  // line ends as they are. A file of 10000 bytes arrives as blocks of 4096, 4096 and 1808; an
  // empty file returns true and adds nothing.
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

// The view is made with the byte count, so NUL bytes inside the image do not cut the file short.
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return platform::ReplaceFileContents(
             path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
      .ok();
}

int Generate(const MorvGenCommand& options) {
  ConsoleUi ui;
  CMorvApp app(ui);
  std::string body;
  if (!ConsoleUi::ReadWhole(options.source, body)) {
    std::fprintf(stderr, "morv-gen: %s kann nicht gelesen werden\n", options.source.c_str());
    return 2;
  }
  // Read ahead of the compilation, so an unreadable registration file ends the run before PROGRAMM
  // is written or a line is registered.
  std::string registration;
  if (!options.registration.empty() && !ConsoleUi::ReadWhole(options.registration, registration)) {
    std::fprintf(stderr, "morv-gen: %s kann nicht gelesen werden\n", options.registration.c_str());
    return 2;
  }
  app.LoadProject(kProjectFileName);

  // Serves only as the holder of the title and of the compiled image; it is never saved as a
  // document.
  QVTDataDoc doc;
  doc.SetTitle(options.title);
  CFormatMemFile source;
  // The project must be loaded by now, since its head and defines go in front of the source text.
  app.BeginGeneration(&doc, source);
  {
    // The level lives as long as this block, so it is closed before the result is looked at.
    GenerationLevel level(app);
    // The text is passed as an argument and not as the format, so percent signs in it stay as they
    // are.
    MemPrintf(source, "%s\n", body.c_str());
    MemTerminate(source);
    app.CompileGenerated(&doc, source, true);
  }
  // Both tests are needed: a document without any program can count as compiled with an empty
  // image, and that must not become a program file.
  if (!doc.Compilation().IsCompiled() || doc.Compilation().GetImage().empty()) return 1;
  const std::vector<std::uint8_t> image(doc.Compilation().GetImage().begin(), doc.Compilation().GetImage().end());
  if (!WriteWhole(options.output, image)) {
    std::fprintf(stderr, "morv-gen: %s kann nicht geschrieben werden\n", options.output.c_str());
    return 2;
  }
  // Lines are registered only once the program file is written. Only this step needs the
  // installation paths, so a run with no lines, or with an empty registration file, goes without
  // them.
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
  // The cast keeps characters above 127 from reaching tolower as negative values, which it does
  // not allow. "BK.FR" is compared as ".fr".
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (MorvDocKind kind : {MorvDocKind::kForm, MorvDocKind::kInfoList, MorvDocKind::kMask}) {
    if (extension == MorvDocExtension(kind)) return kind;
  }
  return std::nullopt;
}

// Opens a form, info list or mask, generates it and saves it with its program, as the
// designer's save does.
int GenerateDocument(const MorvGenCommand& options) {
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
  // The block destroys the document before ld_shutdown is called.
  int result = 0;
  {
    CMorvDoc doc(app, *kind);
    doc.Open(options.document);
    // The document is saved over its own file. A failed save gives 2 whatever the compiler found;
    // a document that was saved but did not compile gives 1.
    if (!doc.SaveAs(options.document)) result = 2;
    else if (!doc.Compilation().IsCompiled()) result = 1;
  }
  ld_shutdown();
  return result;
}

// Converts previous-generation files into documents of the form folder, each generated,
// saved and registered; the names saved go to standard output.
int Convert(const MorvGenCommand& options) {
  InitQVTPathes();
  ConsoleUi ui;
  CMorvApp app(ui);
  app.LoadProject(kProjectFileName);
  MorvApplicationSource applications;
  qvtdraw::RecordingDc measure;
  // Being const, the flag stays false, so a conversion started here is never cancelled.
  const std::atomic<bool> cancel{false};
  const ConvertSummary summary = ConvertFiles(app, measure, options.files, *options.convert, cancel);
  for (const CString& saved : summary.saved) std::printf("%s\n", saved.c_str());
  // One skipped file or one counted error is enough for 1, even when other files were saved and
  // their names printed.
  const int result = summary.skipped.empty() && app.GenerationErrorTotal() == 0 ? 0 : 1;
  ld_shutdown();
  return result;
}

}  // namespace

int RunMorvGen(int argc, char** argv) {
  std::string reason;
  // With an argc of 0 the start is argv + 0, which gives an empty list and not a range that starts
  // behind its end.
  const std::optional<MorvGenCommand> command =
      ParseMorvGenCommand(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), &reason);
  if (!command) {
    std::fprintf(stderr, "morv-gen: %s\n", reason.c_str());
    std::fputs(kUsageUtf8, stderr);
    return 2;
  }
  const MorvGenCommand& options = *command;
  if (options.help) {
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
  // Reached only after a caught exception, since each path returns from inside the try block. The
  // paths skip their own ld_shutdown when something throws, so it is made up for here.
  ld_shutdown();
  return 2;
}

}  // namespace morvgen
