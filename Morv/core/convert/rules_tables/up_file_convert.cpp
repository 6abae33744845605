// Update rule files: text lines ended by CR LF (a line feed alone is taken too); the first
// line is skipped, then pairs follow: a name line and a code line whose statements are
// separated by tab characters.
#include <memory>

#include "Morv/core/convert/rules_tables/rule_file_convert.h"
#include "Morv/core/rules/morv_up_doc.h"

namespace morvconvert {

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "a = 1<TAB>b = 2" gives "a = 1\r\nb = 2\r\n"; an empty line gives no code.
CString CodeOf(std::string_view line) {
  CString code;
  if (line.empty()) return code;
  while (true) {
    const std::size_t tab = line.find('\t');
    code.append(line.substr(0, tab));
    code += "\r\n";
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return code;
}

}  // namespace

void ConvertUPText(CMorvUPDoc& doc, std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  for (std::size_t i = 1; i < lines.size(); i += 2) {
    auto data = std::make_unique<CUPData>();
    data->SetName(CString(lines[i]));
    data->SetCalc(i + 1 < lines.size() ? CodeOf(lines[i + 1]) : CString());
    data->SetSymbol(doc.MakeUniqueSymbol(data->StandardSymbol()));
    doc.AddItem(std::move(data));
  }
  doc.SetModifiedFlag();
}

}  // namespace morvconvert
