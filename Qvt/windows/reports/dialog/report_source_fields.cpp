/*
 * Finds the fields behind symbols and print items, and can write their numbers into a window's
 * pages. LookupReportSymbol tells the user about a failure, while FieldOfItem stays silent because
 * ShowFieldNumbers simply passes over items without a field.
 */
#include "Qvt/windows/reports/dialog/report_source_fields.h"

#include "Qvt/frames/window_app.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/ui/errmsg.h"

// A null source counts as an unknown symbol: the message appears and null is answered.
DField* LookupReportSymbol(QVTBaseApp* source, const std::string& name) {
  std::int32_t place = 0, index = 0;
  DField* field = source != nullptr ? source->Files().FindAppSymbol(name.c_str(), 0, &place, &index) : nullptr;
  if (field == nullptr) errmsg(0, ("Symbol nicht gefunden : " + name).c_str());
  return field;
}

// A linked field wins; the reference is looked up only when the link is missing or not a DField.
DField* FieldOfItem(QVTBaseApp& source, CPrintData& data) {
  if (auto* field = dynamic_cast<DField*>(data.Binding().GetLinkedField())) return field;
  std::int32_t place = 0, index = 0;
  return source.Files().FindAppSymbol(data.Binding().GetReference().c_str(), 0, &place, &index);
}

void ShowFieldNumbers(WindowApp& app, QVTBaseApp& source) {
  // Pages count from 1, so the last one equals the page count.
  for (int page = 1; page <= app.GetPageCount(); ++page) {
    CPrintGroup* group = app.GetPage(page);
    if (group == nullptr) continue;
    for (const auto& item : group->GetItemList()) {
      CPrintData* data = item->IsCPrintData();
      DField* field = data != nullptr ? FieldOfItem(source, *data) : nullptr;
      const std::int32_t number = field != nullptr ? source.GetFieldsNumber(*field) : 0;
      // Such items keep their value. A number other than 0 also proves that data is not null
      // below.
      if (number == 0) continue;
      data->GetValue().Assign(std::to_string(number).c_str());
      data->Format();
    }
  }
}
