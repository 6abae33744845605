// Conditions on a text line: only the fields both record types share are tested.
#include "Qvt/reports/text_line_selection.h"

#include <cstring>

#include "Qvt/reports/report_params.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtdb/tables/selection.h"
#include "Qvtdb/tables/selection_match.h"

namespace {

const char* TextOf(const DField* field) {
  return field != nullptr && field->GetData() != nullptr ? field->GetData() : "";
}

bool SearchMatches(const SingleSelection& s, const char* value, const char* sought) {
  // Only a sought text of no characters asks for an empty value; blanks are searched.
  if (*sought == '\0') return *value == '\0';
  return SelectionSearchMatches(s, value, sought);
}

}  // namespace

int TextLineSelectionsHold(QVTBaseApp& app, QVTMask& positions, const ReportParams& params) {
  // The job fields are found by their symbol: a text line's own field list does not hold
  // them.
  auto shared = [&app](const char* symbol) -> const DField* {
    for (const std::int32_t code : {101, 103}) {
      const DField* field = app.JobFields().JobField(code);
      if (field != nullptr && symbol != nullptr && std::strcmp(field->Symbol().GetData(), symbol) == 0) return field;
    }
    return nullptr;
  };
  bool anySearch = false;
  bool searchMatched = false;
  for (const ReportParams::Condition& c : params.selections) {
    if (c.place == 1) continue;
    const SingleSelection& s = c.selection;
    const DField* field = shared(s.field_name.GetData());
    if (field == nullptr) return 0;
    const char* sought = s.value.GetData() != nullptr ? s.value.GetData() : "";
    if (!s.second_field_name.Empty()) sought = TextOf(positions.FieldLink(s.second_field_name.GetData()));
    if (s.kind == SingleSelection::kTextSearch) {
      anySearch = true;
      if (!searchMatched) searchMatched = SearchMatches(s, TextOf(field), sought);
      continue;
    }
    if (!SelectionComparisonHolds(s.kind, field->TypeCompare(sought))) return 0;
  }
  return !anySearch || searchMatched ? 1 : 0;
}
