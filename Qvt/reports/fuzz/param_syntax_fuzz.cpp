// Fuzz target for the report parameter texts: each input line goes to the selection,
// search, field-list, change or order-field parser (by its first byte) of one set of
// panes over a small fake application. A crash, a hang or a kept value beyond its work
// area is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Qvt/reports/param_syntax.h"
#include "Qvt/reports/tests/fake_param_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeParamFields fields;
  SelectionParams selections;
  SearchParams search;
  search.regular = true;
  ChangeParams changes;
  FieldList list;
  std::int32_t sortField = 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    if (!line.empty()) {
      const std::string text(line.substr(1));
      switch (static_cast<unsigned char>(line[0] - '0') % 5) {
        case 0: selections.AddSelection(fields, text); break;
        case 1: search.ParseSearch(fields, text); break;
        case 2: ParseList(fields, text, list, (line[0] & 8) != 0); break;
        case 3: changes.AddChange(fields, text); break;
        default: TakeSortField(fields, text, sortField); break;
      }
    }
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  if (selections.Selections().size() > kMaxSelections || changes.Changes().size() > kMaxChanges ||
      list.count > static_cast<std::int32_t>(kMaxListFields) || search.Text().size() > kMaxBoundLength)
    std::abort();
  for (const FieldSelection& s : selections.Selections()) {
    if (s.lower.size() > kMaxBoundLength || s.upper.size() > kMaxBoundLength) std::abort();
  }
  ReportParams params;
  selections.WriteParams(fields, params);
  search.WriteParams(fields, 4, params);
  changes.WriteParams(params);
  WriteFieldList(list, params);
  return 0;
}
