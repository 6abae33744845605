// The look-ups of fields, which open windows of the report library or another
// maintenance: the info list or info box of a field (request 14) and the mask button's
// maintenance (request 15), the latter held as the called application until it hands its
// result.
#include <memory>
#include <string>
#include <utility>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/maintenance/lookups/maintenance_lookups.h"
#include "Qvt/app/maintenance/lookups/record_link_reads.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"

namespace {

constexpr const char* kTextNoBoxSize = "Gr\xF6\xDF" "e der InfoBox nicht festgelegt !";

DField* LookupFieldOf(CPrintData* data) {
  return data != nullptr ? dynamic_cast<DField*>(data->Binding().GetLinkedField()) : nullptr;
}

QVTMask* LookupFileOf(DField* field) { return field != nullptr ? MaskOfFace(field->GetFp()) : nullptr; }

// A key over key path 1 of file holding text (cut or padded to the key's length).
std::unique_ptr<QVTMaskKey> LookupKeyWithText(QVTMask& file, const char* text) {
  auto key = std::make_unique<QVTMaskKey>(file.FieldFace(), 1);
  std::string raw = text != nullptr ? text : "";
  raw.resize(static_cast<std::size_t>(key->GetLen()), ' ');
  key->Set(raw.c_str());
  return key;
}

DField* LookupFieldInFront(const QVTMask& mask, const DField* field) {
  for (std::int32_t n = 2; n <= mask.FieldCount(); ++n)
    if (mask.FieldFace().FieldAt(n) == field) return mask.FieldFace().FieldAt(n - 1);
  return nullptr;
}

}  // namespace

MaintenanceLookups::MaintenanceLookups(LookupsContext& context, AppPages& pages, RecordState& record,
                                       RecordEntry& records)
    : context_(context), pages_(pages), record_(record), records_(records) {}

MaintenanceLookups::~MaintenanceLookups() = default;

void MaintenanceLookups::OnInfoBox(CPrintItem* item) {
  CPrintData* box = item != nullptr ? item->IsCPrintData() : nullptr;
  if (box == nullptr) return;
  CPrintData* data = box->Link().GetCoField() != nullptr ? box->Link().GetCoField() : box;
  DField* field = LookupFieldOf(data);
  QVTMask* file = LookupFileOf(field);
  pages_.OnControl(box->Link().GetBoundControl(), [](FieldControl& bound) { bound.TakeFocus(); });
  if (file == nullptr) return;
  if ((field->GetFlags() & kFieldFlagIndexOffset) == 0) {
    if (GetInfoListRunner() == nullptr || !file->IsOpenFile()) return;
    try {
      lookupKey_ = LookupKeyWithText(*file, LookupFieldOf(box) != nullptr ? LookupFieldOf(box)->GetData() : "");
    } catch (const QVTError&) {
      return;  // no list over a key that cannot be built
    }
    context_.ClearRecordLinks();
    if (!context_.RunInfoList(InfoListLookup{.mask = file, .from = lookupKey_.get(), .keyNumber = 1, .field = field})) return;
    std::unique_ptr<std::int64_t> link = context_.PopRecordLink();
    if (link == nullptr || !verwlinks::ReadByLink(*file, *link, 1)) return;  // none chosen, or gone meanwhile
    // The table's key of the record read, written into the field.
    verwlinks::WriteCurrentKey(*file, field, lookupKey_);
  } else {
    if (GetInfoBoxRunner() == nullptr) return;
    context_.ClearRecordLinks();
    if (context_.RunInfoBox(*item) == InfoBoxRun::kNoRange) {
      QVTMessageBox(kTextNoBoxSize, kMbIconExclamation, context_.MessageParent());
      return;
    }
    std::unique_ptr<std::int64_t> line = context_.PopRecordLink();
    if (line == nullptr) return;
    // The box counts its lines from 1; the field keeps the index from 0.
    const std::string value = std::to_string(*line - 1);
    DField* boxField = LookupFieldOf(box);
    if (boxField != nullptr) boxField->Copy(value.c_str());
    // A data item of its own beside the box: the field in front of it takes the index
    // too, unless that is the box's field already.
    QVTMask* own = context_.MainMask();
    DField* front = data != box && own != nullptr ? LookupFieldInFront(*own, field) : nullptr;
    if (front != nullptr && front != boxField) front->Copy(value.c_str());
  }
  pages_.OnControl(box->Link().GetBoundControl(), [](FieldControl& bound) { bound.Refresh(true); });
  context_.OnFieldChanged(field, true);
  pages_.OnControl(box->Link().GetBoundControl(), [](FieldControl& shown) { shown.SaveValue(); });
  pages_.UpdateControls(false);
}

void MaintenanceLookups::OnButton(CPrintItem* item) {
  // The button's own click script first (the mask document's program).
  if (auto* pushed = dynamic_cast<CPrintButton*>(item)) context_.RunClickScript(*pushed);
  CPrintData* button = item != nullptr ? item->IsCPrintData() : nullptr;
  CPrintData* linked = button != nullptr ? button->Link().GetCoField() : nullptr;
  CPrintData* data = linked != nullptr && linked->Link().GetCoField() != nullptr ? linked->Link().GetCoField() : linked;
  DField* field = LookupFieldOf(data);
  if (field == nullptr) field = LookupFieldOf(linked);
  QVTMask* file = LookupFileOf(field);
  AppRecord entry;
  if (file == nullptr || !context_.HasMainFrame() || !context_.FindAppEntry(file->GetTableName(), entry)) {
    pages_.UpdateControls(false);
    return;
  }
  QVTVerw* created = context_.OpenMaintenanceOf(entry);
  if (created == nullptr) return;
  if (context_.GetAppMode() == verwmode::kKeyEntry) {
    record_.keyMask = file;
    record_.keyNumberInMask = 1;
  }
  pages_.OnControl(linked->Link().GetBoundControl(), [](FieldControl& bound) { bound.TakeFocus(); });
  std::unique_ptr<QVTMaskKey> key;
  const CString text = field->GetData() != nullptr ? field->GetData() : "";
  if (text.find_first_not_of(' ') != CString::npos && file->IsOpenFile()) {
    try {
      key = LookupKeyWithText(*file, text.c_str());
    } catch (const QVTError&) {
      key.reset();
    }
  }
  // Held as the called application until it hands its result: its window may close it
  // meanwhile, and the scripts of this one may read its fields. A key handed over is
  // read there at once (Enter).
  const int command = key != nullptr ? shellcmd::kEnter : 0;
  context_.StartCalledMaintenance(*created, std::move(key), 1, command);
}
