/*
 * Builds the field chooser's list by walking the application's numbered places and turning each
 * mask found there into a table with its fields.
 */
#include "Morv/program/field_tables.h"

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace morvprog {

std::vector<morvui::FieldTable> ApplicationFieldTables(QVTDataDoc& doc) {
  std::vector<morvui::FieldTable> tables;
  // A missing application and one of another class both give null here, and so an empty list.
  auto* application = dynamic_cast<QVTBaseApp*>(doc.GetApplication());
  if (application == nullptr) return tables;
  for (std::int32_t place = 1; place <= AppFiles::kMaxPlaces; ++place) {
    QVTMask* mask = application->Files().MaskAt(place);
    if (mask == nullptr) continue;
    morvui::FieldTable table;
    table.name = mask->GetTableName();
    if (table.name.empty()) table.name = application->Files().PlaceName(place);
    for (std::int32_t n = 1; n <= mask->FieldCount(); ++n) table.fields.push_back(mask->FieldFace().FieldAt(n));
    tables.push_back(std::move(table));
  }
  return tables;
}

}  // namespace morvprog
