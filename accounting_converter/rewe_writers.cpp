// The PCREWE and KORVA writers: fixed lines with CR LF, appended to files that a run
// replaces unless APPEND is 1. KORVA writes booking records as a main line into the first
// file and a second line into the second file (when a second name is configured), both
// pending together while summing; address records are one line of the first file. A
// running sum of 0 drops the line.
#include <cmath>

#include "accounting_converter/converter_error.h"
#include "accounting_converter/fixed_layouts.h"
#include "accounting_converter/text_rules.h"
#include "accounting_converter/writer.h"
#include "accounting_converter/writer_hooks.h"

namespace zorb {
namespace {

// Deletes the file unless appending, then opens it for appending (created when missing).
void OpenReweFile(OutputFile& file, const WriterContext& context, const std::string& path,
                  const std::string& native, const char* failure_utf8) {
  // The old file is removed here because the open below always appends. With APPEND 1 the file
  // stays and new lines go behind its content.
  if (context.config.append != 1) RemoveOutput(native);
  file.Open(path, native, true, context.config.oem_charset != 0, Text1252(failure_utf8));
}

class ReweWriter : public Writer {
 public:
  explicit ReweWriter(const WriterContext& context) : context_(context) {}
  long LinesWritten() const override { return file_.lines_written(); }

 protected:
  bool Summing() const { return context_.summing != 0; }
  // The 2 keeps CR LF out of the OEM conversion.
  void WriteCrLf(OutputFile& file, std::string line) { file.WriteLine(std::move(line) + "\r\n", 2); }

  bool Build(const Layout& layout, const BookingReader& fields, std::string& out) {
    const FieldHook hook = [this](int field, const BookingReader& f) { return Hook(field, f); };
    return BuildLine(layout, fields, hook, out);
  }

  // Handles the fields that both writers treat alike and leaves the others to OwnHook. Field 115
  // changes the running sum, so each record may be built only once.
  HookResult Hook(int field, const BookingReader& fields) {
    switch (field) {
      case 112: return HookResult::Replace(context_.config.mandant);
      case 115: {
        const double sum = summer_.AddAmount(NumberOf(fields.Value(115)));
        // The amount stays in the sum although the line is dropped. For 100, -100 and 50 in one
        // group, the second record drops the pending line and the third brings it back with 50.
        if (sum == 0) return HookResult::Skip();
        // The output shows no sign: a sum of -30 is written as 30.
        return HookResult::Replace(NumberText(std::fabs(sum)));
      }
      default: return OwnHook(field, fields);
    }
  }
  virtual HookResult OwnHook(int field, const BookingReader& fields) = 0;

  const WriterContext context_;
  OutputFile file_;
  LineSummer summer_;
  std::string line_;
};

class PcreweWriter final : public ReweWriter {
 public:
  explicit PcreweWriter(const WriterContext& context)
      : ReweWriter(context), layout_(PcreweLayout(context.kind, context.config.release)) {}

  void Open() override {
    OpenReweFile(file_, context_, context_.path, context_.native, "Fehler öffnen Ausgabedatei REWE-FIBU");
  }

  void Process(const BookingReader& fields) override {
    if (context_.kind < 1 || context_.kind > 5) return;
    if (Summing()) {
      // The ended group's line must go out before Build, because KeepPending would overwrite it.
      // BeginLine has also cleared the sums by then, so Build starts the new group at 0.
      if (std::optional<std::string> pending = summer_.BeginLine(fields)) WriteCrLf(file_, std::move(*pending));
      if (Build(layout_, fields, line_)) {
        // The latest record of a group supplies the whole line, with the sum so far in its amount;
        // earlier versions are replaced.
        summer_.KeepPending(line_);
      } else {
        // BeginLine has already marked a line as pending, so a dropped record must withdraw that
        // mark.
        summer_.DropPending();
      }
      return;
    }
    if (Build(layout_, fields, line_)) WriteCrLf(file_, line_);
    // Without summing, each amount must stand alone. Left uncleared, amounts of 100 and 50 would
    // be written as 100 and 150.
    summer_.ResetSums();
  }

  void Close() override {
    // BeginLine releases a group only when the next key arrives, so the last group is still
    // waiting here and must be written before the file closes.
    if (file_.is_open() && Summing()) {
      if (std::optional<std::string> pending = summer_.Finish()) WriteCrLf(file_, std::move(*pending));
    }
    file_.Close();
  }

 private:
  HookResult OwnHook(int field, const BookingReader& fields) override {
    if (field != 217 && field != 220) return HookResult::Keep();
    // Both output fields come from field 217: its first part fills 217 and the rest fills 220,
    // whose own value is not used.
    const NameParts parts = SplitNameWithin8(fields.Value(217));
    return HookResult::Replace(field == 217 ? parts.first : parts.rest);
  }

  Layout layout_;
};

class KorvaWriter final : public ReweWriter {
 public:
  explicit KorvaWriter(const WriterContext& context) : ReweWriter(context) {}

  void Open() override {
    OpenReweFile(file_, context_, context_.path, context_.native, "Fehler öffnen Ausgabedatei KORVA");
    if (!context_.second_path.empty())
      OpenReweFile(second_file_, context_, context_.second_path, context_.second_native,
                   "Fehler öffnen Ausgabedatei KORVA");
  }

  void Process(const BookingReader& fields) override {
    const int kind = context_.kind;
    // Address records bypass the summer and are written at once, even when summing is on.
    if (kind == 2 || kind == 4) {
      if (Build(KorvaLayout(kind == 2 ? KorvaLine::kDebtor : KorvaLine::kCreditor), fields, line_))
        WriteCrLf(file_, line_);
      return;
    }
    if (kind != 1 && kind != 3 && kind != 5) return;
    if (Summing()) {
      // The old pair goes out first, while pending_second_ still holds the second line that
      // belongs to the returned main line.
      if (std::optional<std::string> pending = summer_.BeginLine(fields)) WritePair(std::move(*pending));
      if (BuildPair(fields)) {
        summer_.KeepPending(line_);
        // The summer keeps only the main line. Its partner is stored here and must change together
        // with it.
        pending_second_ = second_line_;
      } else {
        summer_.DropPending();
      }
      return;
    }
    if (BuildPair(fields)) {
      // WritePair takes the second line from pending_second_, so it must be set even when nothing
      // is summed.
      pending_second_ = second_line_;
      WritePair(line_);
    }
    summer_.ResetSums();
  }

  void Close() override {
    if (file_.is_open() && Summing()) {
      if (std::optional<std::string> pending = summer_.Finish()) WritePair(std::move(*pending));
    }
    file_.Close();
    // Without a second path this file was never opened, and its Close does nothing.
    second_file_.Close();
  }

 private:
  // The second line is built only if the main line was not dropped. If either is dropped the
  // result is false, so callers never keep half a pair.
  bool BuildPair(const BookingReader& fields) {
    return Build(KorvaLayout(KorvaLine::kMain), fields, line_) &&
           Build(KorvaLayout(KorvaLine::kSecond), fields, second_line_);
  }

  void WritePair(std::string main) {
    WriteCrLf(file_, std::move(main));
    // Without a second file the second line is still built, and can still drop the pair, but is
    // not written.
    if (second_file_.is_open()) WriteCrLf(second_file_, pending_second_);
  }

  HookResult OwnHook(int field, const BookingReader& fields) override {
    if (field == 191) {
      const std::string& value = fields.Value(191);
      const std::size_t first = value.find_first_not_of(' ');
      // Removes leading spaces only: "  A 1" becomes "A 1", and a value of nothing but spaces
      // becomes empty.
      return HookResult::Replace(first == std::string::npos ? std::string() : value.substr(first));
    }
    if (field != 217 && field != 220) return HookResult::Keep();
    NameParts parts;
    // Here field 220 is the source of both parts. If it cannot be split, both fields keep their
    // own values.
    if (!SplitPostalCode(fields.Value(220), &parts)) return HookResult::Keep();
    return HookResult::Replace(field == 217 ? parts.first : parts.rest);
  }

  OutputFile second_file_;
  std::string second_line_;
  std::string pending_second_;
};

}  // namespace

std::unique_ptr<Writer> MakePcreweWriter(const WriterContext& context) {
  return std::make_unique<PcreweWriter>(context);
}
std::unique_ptr<Writer> MakeKorvaWriter(const WriterContext& context) { return std::make_unique<KorvaWriter>(context); }

}  // namespace zorb
