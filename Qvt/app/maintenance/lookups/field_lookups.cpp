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
  return data != nullptr ? dynamic_cast<DField*>(data->GetLinkedField()) : nullptr;
}

QVTMask* LookupFileOf(DField* field) { return field != nullptr ? dynamic_cast<QVTMask*>(field->GetFp()) : nullptr; }

// A key over key path 1 of file holding text (cut or padded to the key's length).
std::unique_ptr<QVTMaskKey> LookupKeyWithText(QVTMask& file, const char* text) {
  auto key = std::make_unique<QVTMaskKey>(file, 1);
  std::string raw = text != nullptr ? text : "";
  raw.resize(static_cast<std::size_t>(key->GetLen()), ' ');
  key->Set(raw.c_str());
  return key;
}

DField* LookupFieldInFront(const QVTMask& mask, const DField* field) {
  for (std::int32_t n = 2; n <= mask.FieldCount(); ++n)
    if (mask.FieldAt(n) == field) return mask.FieldAt(n - 1);
  return nullptr;
}

}  // namespace

MaintenanceLookups::MaintenanceLookups(QVTVerw& verw, RecordState& record, RecordEntry& records)
    : verw_(verw), record_(record), records_(records) {}

MaintenanceLookups::~MaintenanceLookups() = default;

void MaintenanceLookups::OnInfoBox(CPrintItem* item) {
  CPrintData* box = item != nullptr ? item->IsCPrintData() : nullptr;
  if (box == nullptr) return;
  CPrintData* data = box->GetCoField() != nullptr ? box->GetCoField() : box;
  DField* field = LookupFieldOf(data);
  QVTMask* file = LookupFileOf(field);
  verw_.Pages().ControlCall(box->GetBoundControl(), fieldcode::kTakeFocus);
  if (file == nullptr) return;
  if ((field->GetFlags() & kFieldFlagIndexOffset) == 0) {
    InfoListRunner runner = GetInfoListRunner();
    if (runner == nullptr || !file->IsOpenFile()) return;
    try {
      lookupKey_ = LookupKeyWithText(*file, LookupFieldOf(box) != nullptr ? LookupFieldOf(box)->GetData() : "");
    } catch (const QVTError&) {
      return;  // no list over a key that cannot be built
    }
    verw_.RecordLinks().Clear();
    if (!runner(verw_, InfoListLookup{.mask = file, .from = lookupKey_.get(), .keyNumber = 1, .field = field})) return;
    std::unique_ptr<std::int64_t> link = verw_.RecordLinks().Pop();
    if (link == nullptr || !verwlinks::ReadByLink(*file, *link, 1)) return;  // none chosen, or gone meanwhile
    // The table's key of the record read, written into the field.
    verwlinks::WriteCurrentKey(*file, field, lookupKey_);
  } else {
    InfoBoxRunner runner = GetInfoBoxRunner();
    if (runner == nullptr) return;
    verw_.RecordLinks().Clear();
    if (runner(verw_, *item) == InfoBoxRun::kNoRange) {
      QVTMessageBox(kTextNoBoxSize, kMbIconExclamation, verw_.BaseWindow());
      return;
    }
    std::unique_ptr<std::int64_t> line = verw_.RecordLinks().Pop();
    if (line == nullptr) return;
    // The box counts its lines from 1; the field keeps the index from 0.
    const std::string value = std::to_string(*line - 1);
    DField* boxField = LookupFieldOf(box);
    if (boxField != nullptr) boxField->Copy(value.c_str());
    // A data item of its own beside the box: the field in front of it takes the index
    // too, unless that is the box's field already.
    QVTMask* own = verw_.MaskAt(1);
    DField* front = data != box && own != nullptr ? LookupFieldInFront(*own, field) : nullptr;
    if (front != nullptr && front != boxField) front->Copy(value.c_str());
  }
  verw_.Pages().ControlCall(box->GetBoundControl(), fieldcode::kRefresh);
  verw_.FieldChange().OnFieldChanged(field, true);
  verw_.Pages().ControlCall(box->GetBoundControl(), fieldcode::kSaveValue);
  verw_.Pages().UpdateControls(false);
}

void MaintenanceLookups::OnButton(CPrintItem* item) {
  // The button's own click script first (the mask document's program).
  if (auto* pushed = dynamic_cast<CPrintButton*>(item); pushed != nullptr && verw_.GetMask() != nullptr)
    pushed->OnClicked(verw_.GetMask()->GetMac());
  CPrintData* button = item != nullptr ? item->IsCPrintData() : nullptr;
  CPrintData* linked = button != nullptr ? button->GetCoField() : nullptr;
  CPrintData* data = linked != nullptr && linked->GetCoField() != nullptr ? linked->GetCoField() : linked;
  DField* field = LookupFieldOf(data);
  if (field == nullptr) field = LookupFieldOf(linked);
  QVTMask* file = LookupFileOf(field);
  AppRecord entry;
  if (file == nullptr || verw_.MainFrame() == nullptr || !verw_.FindAppEntry(file->TableName(), entry)) {
    verw_.Pages().UpdateControls(false);
    return;
  }
  auto* created = reinterpret_cast<QVTVerw*>(verw_.MainFrame()->Call(kCallOpenMaintenance, &entry, nullptr));
  if (created == nullptr) return;
  // Held as the called application until it hands its result: its window may close it
  // meanwhile, and the scripts of this one may read its fields.
  verw_.HoldButtonMaintenance(created);
  if (verw_.GetAppMode() == verwmode::kKeyEntry) {
    record_.keyMask = file;
    record_.keyNumberInMask = 1;
  }
  verw_.Pages().ControlCall(linked->GetBoundControl(), fieldcode::kTakeFocus);
  std::unique_ptr<QVTMaskKey> key;
  const CString text = field->GetData() != nullptr ? field->GetData() : "";
  if (text.find_first_not_of(' ') != CString::npos && file->IsOpenFile()) {
    try {
      key = LookupKeyWithText(*file, text.c_str());
    } catch (const QVTError&) {
      key.reset();
    }
  }
  StartHeldMaintenance(created, std::move(key), 1);
}

void MaintenanceLookups::StartHeldMaintenance(QVTVerw* created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result) {
  const bool readAtOnce = key != nullptr;
  VerwStartBlock block;
  block.target = created;
  block.values[0] = result;
  block.values[1] = reinterpret_cast<std::intptr_t>(key.release());  // given away with the block
  block.values[2] = reinterpret_cast<std::intptr_t>(static_cast<QVTApp*>(&verw_));
  block.values[3] = reinterpret_cast<std::intptr_t>(verw_.GetWindow());
  block.values[4] = reinterpret_cast<std::intptr_t>(record_.shellApp);
  verw_.MainFrame()->Call(kCallStartVerwalten, &block, nullptr);
  if (readAtOnce) created->PostRequest(kRequestRunAlways, verwreq::kWindowCommand, 0, verwcmd::kEnter);
}
