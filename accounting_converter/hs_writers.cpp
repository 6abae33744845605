// The HS and HS3 writers: fixed lines with CR LF for the HS accounting packages.
// HS keeps one end line ("E" and blanks) at the end of its file: a run writes its lines
// over the end line it finds, then a new end line and Ctrl-Z, so one file grows over
// several runs; the lines are written at the close, so an aborted run leaves the file
// with its end line. HS3 appends behind a start line and closes each run with an "I  $" line
// and Ctrl-Z; address records become up to six lines. Both sum lines of one group when
// the summing flag is set; their hooks share the table below (HS3 adds 116, 191, 235,
// 290 and 294 and splits names differently).
#include <cmath>

#include "accounting_converter/booking_file.h"
#include "accounting_converter/converter_error.h"
#include "accounting_converter/fixed_layouts.h"
#include "accounting_converter/text_rules.h"
#include "accounting_converter/writer.h"
#include "accounting_converter/writer_hooks.h"
#include "platform/text/codepage.h"

namespace zorb {
namespace {

constexpr char kCtrlZ = 26;

class HsFamilyWriter : public Writer {
 public:
  HsFamilyWriter(const WriterContext& context, bool hs3) : context_(context), hs3_(hs3) {}

  void Close() override { file_.Close(); }
  long LinesWritten() const override { return file_.lines_written() + held_lines_; }

 protected:
  bool Summing() const { return context_.summing != 0; }

  // The first line written into a new file carries the marker "A", every later one a blank.
  // HS holds the run's lines until the close, which writes them over the end line
  // together with the new one: a run that stops on an error leaves the file as it was.
  void WriteCrLf(std::string line) {
    first_line_marker_ = ' ';
    line += "\r\n";
    if (!hold_lines_) {
      file_.WriteLine(std::move(line), 2);
      return;
    }
    if (context_.config.oem_charset != 0) platform::Cp1252ToCp850InPlace(line.data(), line.size() - 2);
    held_ += line;
    ++held_lines_;
  }

  // Builds a line of `layout`; false when a hook dropped it.
  bool Build(const Layout& layout, const BookingReader& fields) {
    const FieldHook hook = [this](int field, const BookingReader& f) { return Hook(field, f); };
    return BuildLine(layout, fields, hook, line_);
  }

  // A booking line, summed by group when the summing flag is set.
  void SummedBooking(const Layout& layout, const BookingReader& fields) {
    if (Summing()) {
      std::optional<std::string> pending = summer_.BeginLine(fields);
      if (pending && (!hs3_ || summer_.EndedGroupHadSum())) WriteCrLf(std::move(*pending));
      if (Build(layout, fields)) {
        summer_.KeepPending(line_);
      } else {
        summer_.DropPending();
      }
      return;
    }
    if (Build(layout, fields)) WriteCrLf(line_);
    summer_.ResetSums();
  }

  void WritePendingAtClose() {
    if (!Summing()) return;
    const bool had_sum = summer_.sum() != 0 || summer_.second_sum() != 0;
    std::optional<std::string> pending = summer_.Finish();
    if (pending && (!hs3_ || had_sum)) WriteCrLf(std::move(*pending));
  }

  HookResult RunningSum(double sum) const {
    if (sum == 0 && !Summing() && hs3_) return HookResult::Skip();
    return HookResult::Replace(NumberText(std::fabs(sum)));
  }

  HookResult Hook(int field, const BookingReader& fields) {
    const int kind = context_.kind;
    switch (field) {
      case 110:
      case 120:
        if (kind == 3) return HookResult::Replace(fields.Value(field == 110 ? 120 : 110));
        return HookResult::Keep();
      case 112: return HookResult::Replace(context_.config.mandant);
      case 115: return RunningSum(summer_.AddAmount(NumberOf(fields.Value(115))));
      case 116:
        if (!hs3_) return HookResult::Keep();
        return RunningSum(summer_.AddSecondAmount(NumberOf(fields.Value(116))));
      case 125: {
        const std::string& tax = fields.Value(125);
        if (std::llround(NumberOf(tax)) == 0) return HookResult::Replace("   ");
        return HookResult::Replace((kind == 3 || kind == 4 ? "V" : "M") + TwoDigitNumber(tax));
      }
      case 141: return HookResult::Replace(NumberText(NumberOf(TaxDigits(fields, 3)) * 0.1));
      case 142:
        if (fields.Value(142).empty()) return HookResult::Replace(TaxDigits(fields, 1));
        return HookResult::Keep();
      case 143: return HookResult::Replace(TaxDigits(fields, 5));
      case 145:
      case 230: return HookResult::Replace(TwoDigitNumber(fields.Value(field)));
      case 146:
      case 147:
        if (fields.Value(field).empty()) return HookResult::Replace("00.00.00");
        return HookResult::Keep();
      case 166: return HookResult::Replace(std::string(1, first_line_marker_));
      case 187: return HookResult::Replace(kind == 2 ? "K" : kind == 4 ? "L" : "A");
      case 217:
      case 220: return NameHook(field, fields);
      case 900: {
        const double sum = hs3_ && context_.config.release == 38 ? summer_.second_sum() : summer_.sum();
        return HookResult::Replace(sum < 0 ? "-" : "+");
      }
      default: break;
    }
    if (!hs3_) return HookResult::Keep();
    switch (field) {
      case 191: {
        std::string code;
        if (CurrencyCodeOf(context_.config, fields, &code)) return HookResult::Replace(code);
        return HookResult::Keep();
      }
      case 235: {
        const std::string& value = fields.Value(235);
        if (value == "0") return HookResult::Replace("N");
        if (value == "1") return HookResult::Replace("J");
        return HookResult::Keep();
      }
      case 290:
        if ((kind == 2 || kind == 4) && fields.Value(290).empty()) return HookResult::Skip();
        return HookResult::Keep();
      case 294: {
        const std::string& value = fields.Value(294);
        if (value == "0") return HookResult::Replace("K");
        if (value == "1") return HookResult::Replace("E");
        if (value == "2") return HookResult::Replace("A");
        return HookResult::Keep();
      }
      default: return HookResult::Keep();
    }
  }

  // HS: a place beginning with a postal code gives 217 and 220; HS3: the name in field
  // 220 split at a blank within its first 8 characters.
  HookResult NameHook(int field, const BookingReader& fields) const {
    NameParts parts;
    if (hs3_) {
      parts = SplitNameWithin8(fields.Value(220));
    } else if (!SplitPostalCode(fields.Value(220), &parts)) {
      return HookResult::Keep();
    }
    return HookResult::Replace(field == 217 ? parts.first : parts.rest);
  }

  const WriterContext context_;
  const bool hs3_;
  OutputFile file_;
  LineSummer summer_;
  std::string line_;
  char first_line_marker_ = 'A';
  bool hold_lines_ = false;
  std::string held_;
  long held_lines_ = 0;
};

class HsWriter final : public HsFamilyWriter {
 public:
  explicit HsWriter(const WriterContext& context) : HsFamilyWriter(context, false), layout_(HsLayout(context.kind)) {
    hold_lines_ = true;
  }

  void Open() override {
    const bool oem = context_.config.oem_charset != 0;
    if (OutputExists(context_.native)) {
      first_line_marker_ = ' ';
    } else {
      OutputFile created;
      created.Open(context_.path, context_.native, false, false);
      created.WriteBytes(EndLine());
      created.Close();
    }
    file_.Open(context_.path, context_.native, true, oem, Text1252("Fehler öffnen Ausgabedatei HS-FIBU"));
    std::string bytes;
    if (!ReadWholeFile(context_.native, &bytes)) throw ConverterError(Text1252("Fehler öffnen Ausgabedatei HS-FIBU"));
    std::size_t at = 0;
    while (at < bytes.size() && bytes[at] != 'E') {
      const std::size_t next = bytes.find('\n', at);
      at = next == std::string::npos ? bytes.size() : next + 1;
    }
    if (at >= bytes.size()) throw ConverterError("Keine Endekennung in HS-FIBU Ausgabedatei");
    file_.SetPosition(static_cast<std::int64_t>(at));
  }

  void Process(const BookingReader& fields) override {
    if (context_.kind >= 1 && context_.kind <= 5) SummedBooking(layout_, fields);
  }

  // The new end line replaces the one the run started at; whatever stood behind that
  // (its Ctrl-Z) is cut off, so the file ends with exactly one end line.
  void Close() override {
    if (file_.is_open()) {
      WritePendingAtClose();
      file_.WriteBytes(held_ + EndLine() + kCtrlZ);
      file_.TruncateAtPosition();
    }
    file_.Close();
  }

 private:
  std::string EndLine() const {
    return "E" + std::string(static_cast<std::size_t>(layout_.record_length), ' ') + "\r\n";
  }

  Layout layout_;
};

class Hs3Writer final : public HsFamilyWriter {
 public:
  explicit Hs3Writer(const WriterContext& context) : HsFamilyWriter(context, true) {}

  void Open() override {
    if (OutputExists(context_.native)) {
      first_line_marker_ = ' ';
    } else {
      const char kind_char = context_.kind == 2 || context_.kind == 4 ? '2' : '3';
      OutputFile created;
      created.Open(context_.path, context_.native, false, false);
      created.WriteBytes(ControlLine(kind_char));
      created.Close();
    }
    file_.Open(context_.path, context_.native, true, context_.config.oem_charset != 0,
               Text1252("Fehler beim öffnen Ausgabedatei HS-FIBU"));
  }

  void Process(const BookingReader& fields) override {
    const int kind = context_.kind;
    const int release = context_.config.release;
    if (kind == 2 || kind == 4) {
      const ReaderNotes& notes = fields.notes();
      for (Hs3Line line : {Hs3Line::kMain, Hs3Line::kAddress2, Hs3Line::kAddress3, Hs3Line::kAddress4,
                           Hs3Line::kGroup295, Hs3Line::kGroup296}) {
        if (line == Hs3Line::kGroup295 && !notes.saw_295) continue;
        if (line == Hs3Line::kGroup296 && !notes.saw_296) continue;
        if (Build(Hs3Layout(line, release), fields)) WriteCrLf(line_);
      }
    } else if (kind == 1 || kind == 3 || kind == 5) {
      SummedBooking(Hs3Layout(Hs3Line::kBooking, release), fields);
    }
  }

  void Close() override {
    if (file_.is_open()) {
      WritePendingAtClose();
      file_.WriteBytes(ControlLine(' ') + kCtrlZ);
    }
    file_.Close();
  }

 private:
  // "I  $", the kind character, four blanks and 144 blanks.
  static std::string ControlLine(char kind_char) {
    return std::string("I  $") + kind_char + std::string(4 + 144, ' ') + "\r\n";
  }
};

}  // namespace

std::unique_ptr<Writer> MakeHsWriter(const WriterContext& context) { return std::make_unique<HsWriter>(context); }
std::unique_ptr<Writer> MakeHs3Writer(const WriterContext& context) { return std::make_unique<Hs3Writer>(context); }

}  // namespace zorb
