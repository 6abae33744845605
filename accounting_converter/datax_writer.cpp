// The DATAX writer: fixed lines for transfer kinds 1 and 3, appended to the output file,
// each ended by CR LF in the last two positions of the record length. Its field hooks:
// 100/153 stand in for each other with RELEASE 5; 112/113 the client firm and user texts;
// 115 negated for kind 3 (not with RELEASE 5), a zero amount drops the line; 125 plus 10
// for kind 3; 141-143 the tax split of field 139 or of field 140's six digits.
#include <cmath>

#include "accounting_converter/datax_layouts.h"
#include "accounting_converter/line_builder.h"
#include "accounting_converter/text_rules.h"
#include "accounting_converter/writer.h"

namespace zorb {
namespace {

// The number after `letter` in the tax text ("P16S3N1"); empty when the letter is missing.
std::string NumberAfterLetter(const std::string& text, char letter) {
  const std::size_t at = text.find(letter);
  if (at == std::string::npos) return {};
  std::size_t end = at + 1;
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' || text[end] == ','))
    ++end;
  std::string number = text.substr(at + 1, end - at - 1);
  for (char& c : number)
    if (c == ',') c = '.';
  return number;
}

std::string TaxSplit(int field, const BookingReader& fields) {
  const std::string& tax_text = fields.Value(139);
  if (!tax_text.empty()) {
    const std::string upper = Upper1252(tax_text);
    return NumberAfterLetter(upper, field == 141 ? 'P' : field == 142 ? 'S' : 'N');
  }
  std::string digits = fields.Value(140);
  if (digits.empty()) digits = "000000";
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  if (field == 142) return digits.substr(0, 2);
  if (field == 143) return digits.substr(4, 2);
  return NumberText(NumberOf(digits.substr(2, 2)) * 0.1);
}

class DataxWriter final : public Writer {
 public:
  explicit DataxWriter(const WriterContext& context) : context_(context), layout_(DataxLayout(context.config.release)) {}

  void Open() override {
    if (!Writes()) return;
    file_.Open(context_.path, context_.native, true, context_.config.oem_charset != 0);
  }

  void Process(const BookingReader& fields) override {
    if (!Writes()) return;
    const FieldHook hook = [this](int field, const BookingReader& f) { return Hook(field, f); };
    if (!BuildLine(layout_, fields, hook, line_)) return;
    line_.resize(static_cast<std::size_t>(layout_.record_length - 2), ' ');
    line_ += "\r\n";
    file_.WriteLine(line_, 2);
  }

  void Close() override { file_.Close(); }
  long LinesWritten() const override { return file_.lines_written(); }

 private:
  bool Writes() const { return context_.kind == 1 || context_.kind == 3; }
  bool Release5() const { return context_.config.release == 5; }

  HookResult Hook(int field, const BookingReader& fields) const {
    switch (field) {
      case 100:
      case 153: {
        const int other = field == 100 ? 153 : 100;
        if (Release5() && fields.Value(field).empty()) return HookResult::Replace(fields.Value(other));
        return HookResult::Keep();
      }
      case 112: return HookResult::Replace(context_.config.mandant);
      case 113: return HookResult::Replace(context_.config.anwender);
      case 115: {
        double amount = NumberOf(fields.Value(115));
        if (amount == 0) return HookResult::Skip();
        if (!Release5() && context_.kind == 3) amount = -amount;
        return HookResult::Replace(NumberText(amount));
      }
      case 125:
        if (context_.kind == 3) return HookResult::Replace(NumberText(NumberOf(fields.Value(125)) + 10));
        return HookResult::Keep();
      case 141:
      case 142:
      case 143: return HookResult::Replace(TaxSplit(field, fields));
      default: return HookResult::Keep();
    }
  }

  const WriterContext context_;
  Layout layout_;
  OutputFile file_;
  std::string line_;
};

}  // namespace

std::unique_ptr<Writer> MakeDataxWriter(const WriterContext& context) {
  return std::make_unique<DataxWriter>(context);
}

}  // namespace zorb
