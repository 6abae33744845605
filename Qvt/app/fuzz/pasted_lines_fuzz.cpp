// Fuzz target for pasted text (any clipboard text reaches the line items): the text is
// pasted into a document of a few lines with room for eight more. A crash, more lines
// than the buffer holds, a line longer than the text field or a control character other
// than tab in a line is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qvt/app/lines/pos_line_editor.h"

namespace {

class QuietHost : public PosLineHost {
 public:
  int RunHook(int) override { return -1; }
  void Beep() override {}
  void Message(int, const std::string&) override {}
  std::optional<PosLine> LookUpArticle(const std::string&, int) override { return std::nullopt; }
  bool IsFreeKey(const std::string&) const override { return true; }
};

constexpr std::size_t kTextLength = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VectorLineBuffer buffer(10);
  for (int n = 1; n <= 2; ++n) buffer.Write(n, PosLine{poslines::kTextLine, {"t", "Zeile"}, {}, 0});
  QuietHost host;
  PosLineParameters parameters;
  parameters.textLength = kTextLength;
  PosLineEditor editor(buffer, host, parameters);
  editor.EnterLineItems();
  if (size > 0 && data[0] % 2 == 0) editor.GoToLine(1);
  editor.PasteLines(std::string(reinterpret_cast<const char*>(data), size));
  if (buffer.Count() > buffer.MaxLines()) std::abort();
  for (int n = 1; n <= buffer.Count(); ++n) {
    const std::string text = buffer.Read(n).Text();
    if (text.size() > kTextLength) std::abort();
    for (char c : text)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) std::abort();
  }
  return 0;
}
