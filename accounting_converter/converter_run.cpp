// The run. Every error ends it with one error box and exit code 1; nothing written before
// is removed. A cancelled run keeps its booking file, since the lines not yet converted
// are in it only.
#include "accounting_converter/converter_run.h"

#include "accounting_converter/booking_file.h"
#include "accounting_converter/booking_reader.h"
#include "accounting_converter/command_line.h"
#include "accounting_converter/converter_config.h"
#include "accounting_converter/converter_error.h"
#include "accounting_converter/presort.h"
#include "accounting_converter/text_rules.h"
#include "accounting_converter/writer.h"
#include "accounting_converter/writer_hooks.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "platform/files/file_operations.h"
#include "platform/files/native_path.h"
#include "platform/processes/process.h"
#include "platform/text/command_line.h"

namespace zorb {
namespace {

std::string Native(const std::string& path) { return NativeOf(path); }

ConverterConfig LoadConfiguration(const ZorbOptions& options, const std::string& today) {
  const std::string path = options.config_path.empty() ? "FIBCONF" : options.config_path;
  std::string text;
  if (!ReadWholeFile(Native(path), &text))
    throw ConverterError(Text1252("Fehler beim öffnen CONFIG - Datei:\n") + path);
  const std::string ddmmyy = today.substr(0, 2) + today.substr(3, 2) + today.substr(8, 2);
  // The reader's own texts (a syntax error, an unknown type) stand alone; any other error
  // while reading names the file, and its cause follows on a line of its own.
  const std::string wrapper = Text1252("Fehler beim Verarbeiten CONFIG - Datei:\n") + path;
  try {
    return ParseConfiguration(text, ddmmyy);
  } catch (const ConverterError&) {
    throw;
  } catch (const QVTError& error) {
    throw ConverterError(wrapper + "\n" + std::string(error.ErrorText().View()));
  } catch (const std::exception&) {
    throw ConverterError(wrapper);
  }
}

struct FirstLine {
  int kind = 0;
  int summing = 0;
  std::string date;
};

FirstLine FirstLineValues(const BookingReader& reader, bool rivo, const std::string& today) {
  FirstLine first;
  if (rivo) {
    first = FirstLine{reader.notes().rivo_kind, reader.notes().rivo_summing, reader.notes().rivo_date};
  } else {
    first.kind = IntegerOf(reader.Value(10));
    first.summing = IntegerOf(reader.Value(15));
    first.date = !reader.Value(198).empty() ? reader.Value(198) : reader.Value(105);
  }
  if (first.date.empty()) first.date = today;
  if (first.kind < 0 || first.kind > 5) first.kind = 0;
  return first;
}

// False when the command could not be started: an error like any other, which ends the
// program with exit code 1.
bool StartFollowUp(const std::string& command, ConverterView& view) {
  if (command.empty()) return true;
  std::vector<std::string> argv = platform::SplitCommandLine(command);
  // A program named by a Windows path ("C:\FIBU\IMPORT.EXE") is found through the drive
  // map; a bare name is looked up on the search path.
  if (!argv.empty() && argv[0].find('\\') != std::string::npos) argv[0] = Native(argv[0]);
  if (!argv.empty() && platform::StartDetached(argv)) return true;
  view.ShowError(Text1252("Kann ") + command + Text1252(" nicht ausführen"));
  return false;
}

class ConverterRun {
 public:
  ConverterRun(const RunSetup& setup, ConverterView& view) : setup_(setup), view_(view) {}

  ~ConverterRun() {
    if (engine_started_) ld_shutdown();
  }
  ConverterRun(const ConverterRun&) = delete;
  ConverterRun& operator=(const ConverterRun&) = delete;

  // Returns the SPAWN command of the transfer kind (empty when none).
  std::string Run() {
    options_ = ParseZorbOptions(setup_.words);
    // Inside an installation (its "QVTCONF" in the current folder) the engine's paths
    // come from it, and its temporary folder holds the booking file.
    std::string temp_folder = setup_.temp_folder;
    if (OutputExists(Native("QVTCONF"))) {
      engine_started_ = true;
      InitQVTPathes();
      temp_folder = std::string(QVTTempPath().View());
    } else {
      qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, SString(temp_folder.c_str()));
    }
    config_ = LoadConfiguration(options_, setup_.today);
    booking_path_ = BookingFileName(options_.temp_name, temp_folder);
    booking_native_ = Native(booking_path_);
    if (!file_.Open(booking_native_)) throw ConverterError(Text1252("Fehler beim öffnen der Eingabedatei"));
    const bool rivo = config_.type == OutputType::kRivo;
    BookingReader reader(config_.buf_len + 1, rivo);
    bool cancelled = false;
    std::string_view line;
    if (file_.NextLine(&line)) {
      reader.ReadLine(line, 1);
      const FirstLine first = FirstLineValues(reader, rivo, setup_.today);
      kind_ = first.kind;
      file_.Rewind();
      if (config_.presort != 0) Presort();
      cancelled = Convert(first);
    }
    file_.Close();
    if (!options_.no_delete && !cancelled) (void)platform::DeleteFile(booking_native_);
    return config_.spawns[static_cast<std::size_t>(kind_)];
  }

 private:
  // The sorted bookings go into a work file beside the booking file, which then replaces
  // it by one rename and is read again.
  void Presort() {
    const std::string work_native = Native(booking_path_.substr(0, booking_path_.size() - 4) + ".$TO");
    PresortWorkFile work(work_native);
    const std::int64_t size = std::max<std::int64_t>(1, file_.Size());
    PresortLines([this](std::string_view* line) { return file_.NextLine(line); }, config_.presort,
                 [&work](std::string_view line) { work.WriteLine(line); },
                 [&] { view_.SetPresortPercent(static_cast<int>(file_.Position() * 100 / size)); });
    work.Close();
    file_.Close();
    ReplaceBookingFile(work_native, booking_native_);
    if (!file_.Open(booking_native_)) throw ConverterError(Text1252("Fehler beim öffnen der Eingabedatei"));
  }

  // Converts every line; true when "Abbrechen" stopped it.
  bool Convert(const FirstLine& first) {
    std::string name = config_.names[static_cast<std::size_t>(kind_)];
    std::string second_name;
    // KORVA names its second file behind a "," in the same folder.
    if (const std::size_t comma = name.find(','); config_.type == OutputType::kKorva && comma != std::string::npos) {
      second_name = OutputFileName(name.substr(comma + 1), first.date);
      name.resize(comma);
    }
    name = OutputFileName(name, first.date);
    const std::string path = config_.path + name;
    WriterContext context{config_, kind_, path, Native(path)};
    context.summing = first.summing;
    context.date = first.date;
    context.today = setup_.today;
    context.config_folder = options_.config_folder;
    if (!second_name.empty()) {
      context.second_path = config_.path + second_name;
      context.second_native = Native(context.second_path);
    }
    std::unique_ptr<Writer> writer = MakeWriter(context);
    if (!writer) throw ConverterError("Zuweisung Open fehlt");
    view_.ShowKind(TransferKindName(kind_));
    view_.ShowOutputPath(path);
    BookingReader reader(config_.buf_len + 1, config_.type == OutputType::kRivo);
    bool cancelled = false;
    writer->Open();
    std::string_view line;
    while (!cancelled && file_.NextLine(&line)) {
      reader.ReadLine(line, file_.LinesRead());
      writer->Process(reader);
      view_.ShowCount(writer->LinesWritten());
      const auto percent = static_cast<int>(file_.Position() * 100 / std::max<std::int64_t>(1, file_.Size()));
      if (percent >= 1 && percent <= 99) view_.SetConversionPercent(percent);
      cancelled = view_.CancelRequested();
    }
    writer->Close();
    return cancelled;
  }

  const RunSetup& setup_;
  ConverterView& view_;
  ZorbOptions options_;
  ConverterConfig config_;
  std::string booking_path_;
  std::string booking_native_;
  BookingFile file_;
  int kind_ = 0;
  bool engine_started_ = false;
};

}  // namespace

std::string TransferKindName(int kind) {
  static const char* const kNames[] = {"", "Rechnungsausgang", "Debitoren - Adressen", "Rechnungseingang",
                                       "Kreditoren - Adressen", "Zahlungseingang"};
  return kind >= 0 && kind <= 5 ? kNames[kind] : "";
}

std::string OutputFileName(std::string name, const std::string& date) {
  const std::string month = date.size() >= 5 ? date.substr(3, 2) : "00";
  const std::string year = date.size() >= 10 ? date.substr(8, 2) : "00";
  if (const std::size_t at = name.find("MM"); at != std::string::npos) name.replace(at, 2, month);
  if (const std::size_t at = name.find("JJ"); at != std::string::npos) name.replace(at, 2, year);
  return name;
}

int RunConverter(const RunSetup& setup, ConverterView& view) {
  std::string follow_up;
  try {
    ConverterRun run(setup, view);
    follow_up = run.Run();
  } catch (const ConverterError& error) {
    view.ShowError(error.what());
    return 1;
  } catch (const QVTError& error) {
    view.ShowError(std::string(error.ErrorText().View()));
    return 1;
  } catch (const std::exception&) {
    view.ShowError("Unbekannter Fehler in ZORB.EXE");
    return 1;
  }
  return StartFollowUp(follow_up, view) ? 0 : 1;
}

}  // namespace zorb
