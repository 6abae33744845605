/*
 * Turns the fields of a running application into the plain DataOutField form the data output works
 * with. Lookups by mask index and by global number both go through Describe, which fills one
 * shared member, so each answer overwrites the one before. The position records are gathered by
 * loading them one after another into the application's own position mask, which afterwards holds
 * the last record loaded.
 */
#include "Qvt/reports/daout/app_data_out_source.h"

#include "Qvt/reports/daout/data_out_kinds.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

// The job field that holds a position line's text.
constexpr std::int32_t kPositionTextJobField = 103;

}  // namespace

int AppDataOutSource::MaskFieldCount() const { return mask_.FieldCount(); }

const DataOutField* AppDataOutSource::Describe(const DField* field) {
  if (field == nullptr) return nullptr;
  DataOutField& out = field_;
  out.symbol.assign(field->Symbol().View());
  const char* text = field->GetData();
  out.text.assign(text != nullptr ? text : "");
  out.typeCode = field->GetTy();
  out.length = field->GetLa();
  out.notStored = field->Is(kFieldFlagNotStored);
  out.textLine = false;
  // Compares the field object itself, not its symbol. The flag follows what the position mask
  // holds at this moment, so it can differ from one position to the next.
  if (field == app_.JobFields().JobField(kPositionTextJobField)) {
    const QVTMask* positions = app_.Files().RoleMask(kRolePositions);
    out.textLine = positions != nullptr && positions->IsText();
  }
  return &out;
}

const DataOutField* AppDataOutSource::MaskField(int index) { return Describe(mask_.FieldFace().FieldAt(index)); }

const DataOutField* AppDataOutSource::FieldByNumber(int number) { return Describe(app_.Files().GetKp(number)); }

std::vector<RivoPosition> AppDataOutSource::PositionRecords() {
  std::vector<RivoPosition> records;
  QVTMask* positions = app_.Files().RoleMask(kRolePositions);
  if (positions == nullptr) return records;
  const AppFiles::ChainInfo* chain = app_.Files().Chain(positions);
  if (chain == nullptr || chain->kind == AppFiles::kUnchained) return records;
  std::int64_t link = mask_.GetRecordLink();
  // A damaged chain that runs in a circle ends after as many records as a document can
  // hold twice over.
  const int limit = 2 * maxcachepos;
  const DField* textField = app_.JobFields().JobField(kPositionTextJobField);
  for (int count = 1; link > 0 && count <= limit; ++count) {
    std::int64_t position = link;
    // A record that cannot be read ends the walk; those gathered before it are still returned.
    if (positions->ReadRecno(&position) != 0) break;
    RivoPosition record;
    record.textLine = positions->IsText();
    // Mask fields count from 1, so the last index is FieldCount() itself.
    for (std::int32_t i = 1; i <= positions->FieldCount(); ++i) {
      const DField* field = positions->FieldFace().FieldAt(i);
      if (field == nullptr || field->Is(kFieldFlagNotStored)) continue;
      const char* text = field->GetData();
      record.values.push_back(TrimmedValue(text != nullptr ? text : ""));
      // In a text line the fields behind the text field are left out.
      if (record.textLine && field == textField) break;
    }
    records.push_back(std::move(record));
    // The next link comes from the record just loaded, so it must be taken before the next
    // ReadRecno replaces the mask's content.
    link = positions->GetRecordLink();
  }
  return records;
}
