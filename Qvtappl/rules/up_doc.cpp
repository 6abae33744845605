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

namespace {

constexpr char kUPConditionFunction[] = "QVTUP@CONDITION";
constexpr char kUPFieldTypeName[] = "DBFIELD";

}  // namespace

QVTUPDoc::QVTUPDoc() = default;

QVTUPDoc::~QVTUPDoc() {
  // The program goes first: its cells name fields it may still use.
  ReleaseProgram();
  ReleaseFieldCells();
}

void QVTUPDoc::ReleaseFieldCells() {
  fieldCells_.Release();
}

void QVTUPDoc::ClearDocument() {
  QVTDataDoc::ClearDocument();
  ReleaseFieldCells();
  items_.clear();
  dateQuery_ = 0;
  monthQuery_ = 0;
  conditionEntry_ = 0;
}

std::int16_t QVTUPDoc::version() const { return 1; }

void QVTUPDoc::SetTableName(const CString& name) {
  tableName_ = name;
  platform::LowerInPlace1252(tableName_.data(), tableName_.size());
}

CUPItem* QVTUPDoc::FindSymbol(const CString& name) const {
  for (const std::unique_ptr<CUPItem>& item : items_) {
    if (!item->Is(CUPItem::kDisabled) && item->GetSymbol() == name) return item.get();
  }
  return nullptr;
}

void QVTUPDoc::InsertItem(std::int32_t index, std::unique_ptr<CUPItem> item) {
  const auto at = static_cast<std::size_t>(std::clamp<std::int32_t>(index, 0, ItemCount()));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

std::unique_ptr<CUPItem> QVTUPDoc::RemoveItem(std::int32_t index) {
  if (index < 0 || index >= ItemCount()) return nullptr;
  std::unique_ptr<CUPItem> item = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  return item;
}

void QVTUPDoc::serialize(persistent_store& store, direction dir) {
  QVTDataDoc::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"QVTUPDoc"} << kind_ << tableName_ << dateQuery_ << monthQuery_ << monthField_
          << dateField_ << selections_ << searchOperation_ << condition_ << sortField_
          << static_cast<std::int32_t>(items_.size());
    for (const std::unique_ptr<CUPItem>& item : items_) item->flush(store);
    for (int i = 0; i < 6; ++i) store << std::int32_t{0};
    store << persistent_label{"End QVTUPDoc"};
    return;
  }
  std::int32_t count = 0;
  store >> persistent_label{"QVTUPDoc"} >> kind_ >> tableName_ >> dateQuery_ >> monthQuery_ >> monthField_ >>
      dateField_ >> selections_ >> searchOperation_ >> condition_ >> sortField_ >> count;
  qvtrules::CheckRuleCount(store, count, qvtrules::kMinStoredItemBytes, "item count");
  items_.clear();
  items_.reserve(static_cast<std::size_t>(count));
  const bool designer = IsDesignerDocument();
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<CUPItem> item = qvtrules::LoadRuleItem<CUPItem>(store);
    if (!designer && item->Is(CUPItem::kDisabled)) continue;
    items_.push_back(std::move(item));
  }
  std::int32_t reserved = 0;
  for (int i = 0; i < 6; ++i) store >> reserved;
  store >> persistent_label{"End QVTUPDoc"};
}

void QVTUPDoc::Unbind() {
  conditionEntry_ = 0;
  for (const std::unique_ptr<CUPItem>& item : items_) {
    if (auto* data = dynamic_cast<CUPData*>(item.get())) data->SetDataEntry(0);
  }
}

void QVTUPDoc::Initialize(QVTBaseApp* application) {
  Unbind();
  application_ = application;
  QVTDataDoc::Initialize(application, GetShortName());
  dvrun::MacMacro* program = GetMac();
  if (program == nullptr) return;
  conditionEntry_ = condition_.empty() ? 0 : program->FindFunction(kUPConditionFunction);
  for (const std::unique_ptr<CUPItem>& item : items_) {
    if (item->ObjID() == CUPItem::kGroup && dynamic_cast<CUPGroup*>(item.get()) != nullptr) continue;
    auto* data = item->ObjID() == CUPItem::kData ? dynamic_cast<CUPData*>(item.get()) : nullptr;
    if (data == nullptr) {
      Unbind();
      throw QVTError("Object ID unbekannt");
    }
    data->SetDataEntry(program->FindFunction((data->GetSymbol() + "@ONDATA").c_str()));
  }
}

DBFieldBase* QVTUPDoc::LookupField(const char* name) const {
  if (application_ != nullptr) return application_->FindSymbol(name, 0, nullptr, nullptr);
  // The designer compiles the rule against the application it opened for design.
  DocApplication* design = GetBoundApplication();
  return design != nullptr ? design->FindSymbol(name, 0).field : nullptr;
}

intptr_t QVTUPDoc::Call(int code, void* first, void* second) {
  return fieldCells_.Call(
      *this, kUPFieldTypeName, [this](const char* name) { return LookupField(name); }, code, first, second);
}
