// QVTUPDoc: the stored layout, binding to an application and the call-back codes.
#include "Qvtappl/rules/up_doc.h"

#include <algorithm>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/rules/rule_store.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/text/case_map.h"

// Stores an update rule in one fixed order and binds it to its program. Initialize looks up the
// condition and data entries once and keeps them as numbers, which CUPData::Calculate later runs;
// Unbind zeroes them before a new binding and when one fails.
QVTUPDoc::QVTUPDoc() : QVTRuleDoc(1) {}

QVTUPDoc::~QVTUPDoc() {
  // The program goes first: its cells name fields it may still use.
  ReleaseProgram();
  ReleaseFieldCells();
}

std::int16_t QVTUPDoc::version() const { return 1; }

void QVTUPDoc::serialize(persistent_store& store, direction dir) {
  QVTDataDoc::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"QVTUPDoc"} << kind_ << tableName_;
    StoreQuery(store);
    StoreItems(store);
    store << persistent_label{"End QVTUPDoc"};
    return;
  }
  store >> persistent_label{"QVTUPDoc"} >> kind_ >> tableName_;
  LoadQuery(store);
  LoadItems(store, LoadItemCount(store));
  store >> persistent_label{"End QVTUPDoc"};
}

void QVTUPDoc::Unbind() {
  conditionEntry_ = 0;
  for (const std::unique_ptr<CUPItem>& item : items_) {
    if (auto* data = dynamic_cast<CUPData*>(item.get())) data->SetDataEntry(0);
  }
}

void QVTUPDoc::Initialize(QVTBaseApp* application) {
  // Old entries go first, so the early return without a program leaves none behind from an earlier
  // binding.
  Unbind();
  application_ = application;
  QVTDataDoc::Initialize(application, GetShortName());
  dvrun::MacMacro* program = GetMac();
  if (program == nullptr) return;
  conditionEntry_ = condition_.empty() ? 0 : program->FindFunction(kConditionFunction);
  for (const std::unique_ptr<CUPItem>& item : items_) {
    if (item->ObjID() == CUPItem::kGroup && dynamic_cast<CUPGroup*>(item.get()) != nullptr) continue;
    // Kind and class must agree, since the kind is a stored number of its own: kind 2 on a
    // CUPGroup ends in the throw below.
    auto* data = item->ObjID() == CUPItem::kData ? dynamic_cast<CUPData*>(item.get()) : nullptr;
    if (data == nullptr) {
      // Items earlier in the list may already hold entries, so all are zeroed before the throw.
      Unbind();
      throw QVTError("Object ID unbekannt");
    }
    // A symbol preis is looked up as preis@ONDATA.
    data->SetDataEntry(program->FindFunction((data->GetSymbol() + "@ONDATA").c_str()));
  }
}
