// The SPK writer: a DTAUS payment file for a savings bank (header record A, one
// transaction record C per booking line, trailer record E with the totals, no line
// breaks), then the accompanying sheet printed from the template "SPK.FRM" of the
// configuration folder with the disk number of "SPK.NUM" counted up. Records are upper
// case; the OEM umlauts ü, ä, ö become Ü, Ä, Ö. The payment file is complete and closed
// before the sheet is printed, so a sheet that fails loses no payment.
#include <charconv>
#include <cmath>

#include "accounting_converter/booking_file.h"
#include "accounting_converter/converter_error.h"
#include "accounting_converter/fixed_layouts.h"
#include "accounting_converter/printer_port.h"
#include "accounting_converter/text_rules.h"
#include "accounting_converter/writer.h"
#include "platform/text/codepage.h"
#include "platform/files/file.h"
#include "platform/files/file_operations.h"
#include "platform/files/replace_file.h"

namespace zorb {
namespace {

constexpr std::size_t kSheetLineLimit = 159;

// A whole number, zero-filled to the width (its last digits when longer).
std::string SpkZeroFilled(double value, std::size_t width) {
  std::string digits = std::to_string(std::llround(std::fabs(value)));
  if (digits.size() > width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

// "%16.<decimals>lf" without the locale.
std::string SpkFixed16(double value, int decimals) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  if (text.size() < 16) text.insert(0, 16 - text.size(), ' ');
  return text;
}

// Upper case a-z; converted to the OEM code page when asked; then the OEM umlauts in
// upper case, as the bank's character set has them.
void SpkRecordCharacters(std::string& record, bool oem) {
  for (char& c : record)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (oem) platform::Cp1252ToCp850InPlace(record.data(), record.size());
  for (char& c : record) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0x81) c = static_cast<char>(0x9A);
    if (u == 0x84) c = static_cast<char>(0x8E);
    if (u == 0x94) c = static_cast<char>(0x99);
  }
}

// Writes the number and a line break into a new file beside "SPK.NUM" and renames it
// over the old one, so a failure leaves the old number in place, never half a file.
bool WriteDiskNumber(const std::string& native, int number) {
  const std::string work = native + ".$TN";
  (void)platform::DeleteFile(work);
  platform::File file;
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  options.exclusive = true;
  const std::string text = std::to_string(number) + "\r\n";
  if (!file.Open(work, options).ok()) return false;
  const bool written = file.WriteAt(0, text.data(), text.size()).ok() && file.Sync().ok();
  if (!file.Close().ok() || !written || !platform::ReplaceFile(work, native).ok()) {
    (void)platform::DeleteFile(work);
    return false;
  }
  return true;
}

class SpkWriter final : public Writer {
 public:
  explicit SpkWriter(const WriterContext& context)
      : context_(context),
        header_(SpkHeaderLayout(context.kind, context.config.release)),
        transaction_(SpkTransactionLayout(context.kind, context.config.release)),
        blz_(Setting("SPK_BLZ")),
        konto_(Setting("SPK_KONTO")),
        kassenname_(Setting("SPK_KASSENNAME")) {}

  void Open() override {
    file_.Open(context_.path, context_.native, context_.config.append == 1, false);
    WriteRecord(header_, empty_fields_);
    records_ = 0;
    amount_cents_ = 0;
    bank_code_sum_ = 0;
    account_sum_ = 0;
  }

  void Process(const BookingReader& fields) override {
    WriteRecord(transaction_, fields);
    ++records_;
  }

  void Close() override {
    if (!file_.is_open()) return;
    const bool euro = context_.config.release == 1;
    std::string trailer = "0128E" + std::string(5, ' ') + SpkZeroFilled(records_, 7) +
                          SpkZeroFilled(euro ? 0 : amount_cents_, 13) + SpkZeroFilled(account_sum_, 17) +
                          SpkZeroFilled(bank_code_sum_, 17) + SpkZeroFilled(euro ? amount_cents_ : 0, 13) +
                          std::string(51, ' ');
    file_.WriteLine(std::move(trailer), 0);
    file_.Close();
    PrintSheet();
  }

  long LinesWritten() const override { return file_.lines_written(); }

 private:
  std::string Setting(const char* key) const {
    const auto found = context_.config.spk.find(key);
    return found == context_.config.spk.end() ? std::string() : found->second;
  }

  void WriteRecord(const Layout& layout, const BookingReader& fields) {
    const FieldHook hook = [this](int field, const BookingReader& f) { return Hook(field, f); };
    std::string record;
    if (!BuildLine(layout, fields, hook, record)) return;
    SpkRecordCharacters(record, context_.config.oem_charset != 0);
    file_.WriteLine(std::move(record), 0);
  }

  // The field's value when it is not empty (it then stands for the rest of the run).
  HookResult Sticky(const BookingReader& fields, int field, std::string& setting) {
    if (!fields.Value(field).empty()) setting = fields.Value(field);
    return HookResult::Replace(setting);
  }

  HookResult Hook(int field, const BookingReader& fields) {
    switch (field) {
      case 115: {
        const double cents = std::round(std::fabs(NumberOf(fields.Value(115)) * 100));
        amount_cents_ += cents;
        return HookResult::Replace(NumberText(cents));
      }
      case 305: bank_code_sum_ += NumberOf(fields.Value(305)); return HookResult::Keep();
      case 310: account_sum_ += NumberOf(fields.Value(310)); return HookResult::Keep();
      case 335: return HookResult::Replace(Setting("SPK_KENNZEICHEN"));
      case 340: return Sticky(fields, 340, blz_);
      case 345: return HookResult::Replace(Setting("SPK_KUNDE"));
      case 350: return Sticky(fields, 350, konto_);
      case 355: return HookResult::Replace(Setting("SPK_REFERENZ"));
      case 360: return Sticky(fields, 360, kassenname_);
      case 995: return HookResult::Replace(context_.today);
      default: return HookResult::Keep();
    }
  }

  std::string Placeholder(char letter, int disk_number) const {
    switch (letter) {
      case 'A': return context_.path.substr(std::min(context_.config.path.size(), context_.path.size()));
      case 'B': return context_.today;
      case 'C': return std::to_string(disk_number);
      case 'D': return std::to_string(records_);
      case 'E': return SpkFixed16(amount_cents_ / 100, 2);
      case 'F': return SpkFixed16(account_sum_, 0);
      case 'G': return SpkFixed16(bank_code_sum_, 0);
      case 'H': return kassenname_;
      case 'I': return Setting("SPK_DATENTRAEGER");
      case 'J': return blz_;
      case 'K': return konto_;
      default: return Setting("SPK_KUNDE");
    }
  }

  void PrintSheet() {
    const std::string& configured = context_.config.prot_printer;
    const std::string printer_name = configured.empty() ? "LPT1" : configured;
    PrinterPort printer;
    std::string problem;
    if (!printer.Open(printer_name, &problem)) throw ConverterError("Drucker nicht ansprechbar: " + problem);

    const std::string number_native = NativeOf(context_.config_folder + "SPK.NUM");
    std::string number_text;
    if (!ReadWholeFile(number_native, &number_text)) throw ConverterError("Keine Diskettennummer");
    const int disk_number = IntegerOf(number_text) + 1;
    if (!WriteDiskNumber(number_native, disk_number))
      throw ConverterError("Diskettennummer kann nicht geschrieben werden");

    std::string form;
    if (!ReadWholeFile(NativeOf(context_.config_folder + "SPK.FRM"), &form))
      throw ConverterError("Kein Begleitzettelformular");
    std::size_t start = 0;
    while (start < form.size()) {
      std::size_t end = form.find('\n', start);
      if (end == std::string::npos) end = form.size();
      std::string line = form.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > kSheetLineLimit) line.resize(kSheetLineLimit);
      for (std::size_t at = line.find('$'); at != std::string::npos; at = line.find('$', at + 1)) {
        if (at + 1 < line.size() && line[at + 1] >= 'A' && line[at + 1] <= 'L') {
          line = line.substr(0, at) + Placeholder(line[at + 1], disk_number);
          break;
        }
      }
      if (context_.config.oem_charset != 0) platform::Cp1252ToCp850InPlace(line.data(), line.size());
      if (!printer.Write(line + "\r\n")) throw ConverterError("Drucker nicht ansprechbar");
    }
    if (!printer.Close(&problem)) throw ConverterError("Drucker nicht ansprechbar: " + problem);
  }

  const WriterContext context_;
  Layout header_;
  Layout transaction_;
  BookingReader empty_fields_{1, false};
  OutputFile file_;
  std::string blz_, konto_, kassenname_;
  long records_ = 0;
  double amount_cents_ = 0;
  double bank_code_sum_ = 0;
  double account_sum_ = 0;
};

}  // namespace

std::unique_ptr<Writer> MakeSpkWriter(const WriterContext& context) { return std::make_unique<SpkWriter>(context); }

}  // namespace zorb
