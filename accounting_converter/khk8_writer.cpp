// The KHK8 writer: comma-separated lines for kinds 1 to 4. Values are formatted as in the
// fixed layouts but separated by commas; text values (types 9 and 11, or all with
// RELEASE 2) stand in double quotes; an entry of field 910 ends a line, so one record
// may be several lines. Amounts and tax values go into the column of the line's tax key
// (field 125). When the first line carries a document (field 25), lines of one document
// with the same fields 120 and 110 are merged into one line with their amounts added;
// a document's lines are written when the next document starts and at the end.
#include <cmath>

#include "accounting_converter/converter_error.h"
#include "accounting_converter/fixed_layouts.h"
#include "accounting_converter/text_rules.h"
#include "accounting_converter/writer.h"
#include "accounting_converter/writer_hooks.h"

namespace zorb {
namespace {

constexpr int kKhk8LineBreakField = 910;

std::string TrailingBlanksRemoved(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// The digit runs of an account number ("123 45 678"), each cut to its last `width`
// digits and right-aligned in it.
std::string DigitRun(const std::string& text, int run, std::size_t width) {
  int index = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] < '0' || text[at] > '9')) ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at) break;
    if (index++ == run) {
      std::string digits = text.substr(at, end - at);
      if (digits.size() > width) return digits.substr(digits.size() - width);
      return std::string(width - digits.size(), ' ') + digits;
    }
    at = end;
  }
  return std::string(width, ' ');
}

struct MergedLine {
  double key120;
  double key110;
  double amount;
  std::string text;
};

class Khk8Writer final : public Writer {
 public:
  explicit Khk8Writer(const WriterContext& context)
      : context_(context), layout_(Khk8Layout(context.kind, context.config.release)) {}

  void Open() override {
    if (!Writes()) return;
    file_.Open(context_.path, context_.native, false, context_.config.oem_charset != 0,
               "ZORB : Fehler Anlegen Outputdatei " + context_.path);
  }

  void Process(const BookingReader& fields) override {
    if (!Writes()) return;
    if (first_line_) {
      merge_ = !TrailingBlanksRemoved(fields.Value(25)).empty();
      first_line_ = false;
    }
    std::string record;
    double amount = 0;
    if (!merge_) {
      if (BuildRecord(fields, 0, &record, &amount)) file_.WriteLine(std::move(record), 0);
      return;
    }
    const std::string& document = fields.Value(25);
    if (!has_document_ || document != document_) {
      WriteMerged();
      document_ = document;
      has_document_ = true;
    }
    const double key120 = NumberOf(fields.Value(120));
    const double key110 = NumberOf(fields.Value(110));
    MergedLine* found = nullptr;
    for (MergedLine& line : merged_) {
      if (line.key120 == key120 && line.key110 == key110) {
        found = &line;
        break;
      }
    }
    if (!BuildRecord(fields, found ? found->amount : 0, &record, &amount)) return;
    if (found) {
      found->amount = amount;
      found->text = std::move(record);
    } else {
      // The document's lines are kept as long as it lasts, however many there are.
      merged_.push_back(MergedLine{key120, key110, amount, std::move(record)});
    }
  }

  void Close() override {
    if (file_.is_open()) WriteMerged();
    file_.Close();
  }

  long LinesWritten() const override { return file_.lines_written(); }

 private:
  bool Writes() const { return context_.kind >= 1 && context_.kind <= 4; }

  void WriteMerged() {
    for (MergedLine& line : merged_) file_.WriteLine(std::move(line.text), 0);
    merged_.clear();
  }

  // One record (one or more lines, each ended by CR LF); false when a hook dropped it.
  // `base` is the running amount the line's amount adds to; `amount` gets the sum.
  bool BuildRecord(const BookingReader& fields, double base, std::string* record, double* amount) {
    const bool quote_all = context_.config.release == 2;
    const std::string& field196 = fields.Value(196);
    std::string& out = *record;
    out.clear();
    bool first_of_line = true;
    std::string value;
    std::string formatted;
    for (const LayoutEntry& entry : layout_.entries) {
      if (entry.field == kKhk8LineBreakField) {
        out += "\r\n";
        first_of_line = true;
        continue;
      }
      value = entry.field == 0 ? std::string() : TrailingBlanksRemoved(fields.Value(entry.field));
      if (value.empty()) value = entry.default_text;
      if (entry.field == 115) {
        const double own = NumberOf(fields.Value(115));
        if (own == 0) return false;
        *amount = base + own;
        value = NumberText(*amount);
      } else if (!Hook(entry.field, fields, &value)) {
        return false;
      }
      if (!first_of_line) out += ',';
      first_of_line = false;
      const bool text_type = entry.type == 9 || entry.type == 11;
      formatted.clear();
      FormatField(value, entry, field196, formatted);
      if (text_type && formatted.find_first_not_of(' ') == std::string::npos) formatted.clear();
      if (text_type || quote_all) {
        out += '"' + formatted + '"';
      } else {
        out += formatted;
      }
    }
    out += "\r\n";
    return true;
  }

  // The tax key: the number in field 125; false when the field is empty.
  bool TaxKey(const BookingReader& fields, int* key) const {
    const std::string& text = fields.Value(125);
    if (text.find_first_not_of(' ') == std::string::npos) return false;
    *key = IntegerOf(text);
    return true;
  }

  // The value of a column 901-909 (911-919, 921-929, 931-939): the source field in the
  // column of the tax key, empty in the others.
  std::string TaxColumn(int column, int source, const BookingReader& fields) const {
    int key = 0;
    if (!TaxKey(fields, &key) || column != key) return {};
    return TrailingBlanksRemoved(fields.Value(source));
  }

  // Replaces `value` by the hook's value; false drops the record.
  bool Hook(int field, const BookingReader& fields, std::string* value) const {
    if (field >= 901 && field <= 939 && field % 10 != 0) {
      static constexpr int kSources[] = {117, 118, 130, 131};
      *value = TaxColumn(field % 10 - 1, kSources[(field - 901) / 10], fields);
      return true;
    }
    if (field >= 940 && field <= 948) {
      int key = 0;
      const int n = field - 940;
      if (!TaxKey(fields, &key)) {
        value->clear();
      } else if (const auto text = context_.config.tax_texts.find(n); text != context_.config.tax_texts.end()) {
        *value = text->second;
      } else {
        *value = std::to_string(n);
      }
      return true;
    }
    switch (field) {
      case 120: {
        const std::string& text = fields.Value(120);
        *value = text.size() > 1 ? text.substr(1, 2) : std::string();
        return true;
      }
      case 125: {
        int key = 0;
        *value = TaxKey(fields, &key) && key != 0 ? "1" : "0";
        return true;
      }
      case 140: {
        const std::string& account = fields.Value(140);
        std::string rebuilt = context_.config.release == 2
                                  ? DigitRun(account, 0, 3) + DigitRun(account, 1, 2) + "0" + std::string(6, ' ') +
                                        DigitRun(account, 2, 3)
                                  : DigitRun(account, 0, 3) + DigitRun(account, 1, 2) + DigitRun(account, 2, 3);
        for (char& c : rebuilt)
          if (c == ' ') c = '0';
        *value = rebuilt;
        return true;
      }
      case 191: {
        std::string code;
        if (CurrencyCodeOf(context_.config, fields, &code)) *value = code;
        return true;
      }
      case 920: *value = fields.Value(115).find('-') != std::string::npos ? "2" : "0"; return true;
      default: return true;
    }
  }

  const WriterContext context_;
  Layout layout_;
  OutputFile file_;
  bool first_line_ = true;
  bool merge_ = false;
  bool has_document_ = false;
  std::string document_;
  std::vector<MergedLine> merged_;
};

}  // namespace

std::unique_ptr<Writer> MakeKhk8Writer(const WriterContext& context) { return std::make_unique<Khk8Writer>(context); }

}  // namespace zorb
