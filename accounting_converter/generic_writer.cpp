// The GENERIC writer: lines built from the configuration's field list of the transfer
// kind and its markers: the line head, each value between the start and end markers of
// its class (number, text, date) followed by the field separator (the last by its own
// marker), then the line separator. Lines of one group are summed as in the fixed
// writers when the summing flag is set.
#include <cmath>

#include "accounting_converter/converter_error.h"
#include "accounting_converter/generic_format.h"
#include "accounting_converter/generic_list.h"
#include "accounting_converter/text_rules.h"
#include "accounting_converter/writer.h"
#include "accounting_converter/writer_hooks.h"
#include "platform/text/codepage.h"

namespace zorb {
namespace {

// Builds a line per record by walking the configured entries: fetch the value, let Hook replace
// it, format it and wrap it in markers. Without summing, Process writes the line at once; with
// summing, the line waits in summer_ until a later record ends its group or Close is called. Hook
// adds the amounts to summer_ while the line is being built, so BeginLine must come before the
// build, and the build must run only once per record. Open has to precede Process, and without
// Close the last group is not written.
std::string DigitsOnly(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// The number behind the letter "P" of the tax text; empty without one.
std::string NumberAfterP(const std::string& text) {
  // The search runs on an upper-case copy so that "p" counts too, but the number is cut from the
  // original, so both must have the same length.
  const std::size_t at = Upper1252(text).find('P');
  if (at == std::string::npos) return {};
  return NumberText(NumberOf(std::string_view(text).substr(at + 1)));
}

class GenericWriter final : public Writer {
 public:
  // Reading the settings here makes a faulty field list throw before Open removes or changes the
  // output.
  explicit GenericWriter(const WriterContext& context)
      : context_(context), settings_(ReadGenericSettings(context.config, context.kind)) {}

  void Open() override {
    if (context_.config.append != 1) RemoveOutput(context_.native);
    file_.Open(context_.path, context_.native, true, context_.config.oem_charset != 0);
    // Without a configured header the separator is not written either. WriteBytes is given text
    // converted here, whereas WriteLine is handed unconverted lines.
    if (!context_.config.generic_file_header.empty()) {
      file_.WriteBytes(OemConverted(context_.config.generic_file_header + settings_.rec_sep));
    }
  }

  void Process(const BookingReader& fields) override {
    if (context_.summing != 0) {
      std::optional<std::string> pending = summer_.BeginLine(fields);
      // The pending line belongs to the group that has just ended; a group adding up to zero is
      // left out.
      if (pending && summer_.EndedGroupSum() != 0) file_.WriteLine(std::move(*pending), 0);
      if (BuildGenericLine(fields)) {
        // The newer line stands for the whole group so far: amounts of 100 and 50 give a line with
        // 100, then one with 150, and the latter is kept.
        summer_.KeepPending(line_);
      } else {
        summer_.DropPending();
      }
      return;
    }
    if (BuildGenericLine(fields)) file_.WriteLine(line_, 0);
    // Done after a dropped line too, so that no amount carries over into the next record.
    summer_.ResetSums();
  }

  void Close() override {
    if (file_.is_open() && context_.summing != 0) {
      // Read while the last group is still open, before Finish ends it.
      const bool has_sum = summer_.sum() != 0;
      std::optional<std::string> pending = summer_.Finish();
      if (pending && has_sum) file_.WriteLine(std::move(*pending), 0);
    }
    file_.Close();
  }

  long LinesWritten() const override { return file_.lines_written(); }

 private:
  std::string OemConverted(std::string text) const {
    if (context_.config.oem_charset != 0) platform::Cp1252ToCp850InPlace(text.data(), text.size());
    return text;
  }

  bool BuildGenericLine(const BookingReader& fields) {
    // Starting afresh discards what is left of a line that a hook dropped halfway.
    line_ = settings_.rec_head;
    const std::size_t count = settings_.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
      const GenericEntry& entry = settings_.entries[i];
      std::string value = entry.field == 0 ? std::string() : fields.Value(entry.field);
      if (!Hook(entry.field, fields, &value)) return false;
      const MarkerClass marker = GenericMarkerClass(entry.type);
      line_ += marker == MarkerClass::kNumber ? settings_.start_num
               : marker == MarkerClass::kText ? settings_.start_text
                                              : settings_.start_date;
      // A buffer of its own, so that the trimming below cannot eat blanks belonging to the markers
      // already in line_.
      std::string formatted;
      FormatGenericValue(value, entry, settings_.compact, formatted);
      // The flags are masked off first, so type 0x55 counts as 21 and keeps its trailing blanks.
      // For other types a value of blanks only becomes empty, but its markers and separator
      // remain.
      if (settings_.compact && (entry.type & 0x3F) != 21) {
        const std::size_t last = formatted.find_last_not_of(' ');
        formatted.resize(last == std::string::npos ? 0 : last + 1);
      }
      line_ += formatted;
      line_ += marker == MarkerClass::kNumber ? settings_.end_num
               : marker == MarkerClass::kText ? settings_.end_text
                                              : settings_.end_date;
      line_ += i + 1 < count ? settings_.field_sep : settings_.field_last;
    }
    line_ += settings_.rec_sep;
    return true;
  }

  static bool Present(const BookingReader& fields, int field) { return fields.Field(field).length > 0; }

  // Replaces `value` by the hook's value; false drops the line.
  bool Hook(int field, const BookingReader& fields, std::string* value) {
    switch (field) {
      case 112: *value = context_.config.mandant; return true;
      case 115:
      case 116: {
        const double amount = NumberOf(fields.Value(field));
        const double sum = field == 115 ? summer_.AddAmount(amount) : summer_.AddSecondAmount(amount);
        // With summing this tests the running sum, not the record's own amount: 100 followed by
        // -100 in one group drops the second line.
        if (settings_.skip_zero && sum == 0) return false;
        *value = NumberText(sum);
        return true;
      }
      case 141:
        // Field 139 wins whenever it is filled, even if it has no "P" and the value becomes empty.
        // Otherwise the fourth and fifth characters of field 140 are tenths: "abc75" gives 7.5. If
        // neither applies, the field's own value stays.
        if (!fields.Value(139).empty()) {
          *value = NumberAfterP(fields.Value(139));
        } else if (fields.Value(140).size() >= 4) {
          *value = NumberText(NumberOf(fields.Value(140).substr(3, 2)) * 0.1);
        }
        return true;
      case 217:
      case 220: {
        // Both fields come from field 217; what the record holds in 220 is not used.
        const NameParts parts = SplitNameWithin8(fields.Value(217));
        *value = field == 217 ? parts.first : parts.rest;
        return true;
      }
      case 801:
      case 802: *value = DigitsOnly(*value); return true;
      case 803: {
        // Example: 161 empty, 803 = 2 and 126 = 0 give 10 + 200 + 1 = 211. With 126 = 1 the flag
        // is 0, and a nonzero 127 raises it to 3, giving 213.
        const long long base = Present(fields, 161) ? IntegerOf(fields.Value(161)) : 10;
        long long flag = 0;
        if (!Present(fields, 126)) {
          flag = IntegerOf(fields.Value(125));
        } else {
          flag = IntegerOf(fields.Value(126)) == 0 ? 1 : 0;
        }
        if (flag == 0 && Present(fields, 127) && IntegerOf(fields.Value(127)) != 0) flag = 3;
        *value = std::to_string(base + 100LL * IntegerOf(fields.Value(803)) + flag);
        return true;
      }
      case 992: *value = "\r\n"; return true;
      default: return true;
    }
  }

  const WriterContext context_;
  GenericSettings settings_;
  OutputFile file_;
  LineSummer summer_;
  // Complete only after BuildGenericLine has returned true, and overwritten by its next call.
  std::string line_;
};

}  // namespace

std::unique_ptr<Writer> MakeGenericWriter(const WriterContext& context) {
  return std::make_unique<GenericWriter>(context);
}

}  // namespace zorb
