// The run operations of booking and output rule items: copying values between the items
// and the application's fields, running the compiled item code, reading, writing and
// deleting the target records of groups, and the fixed-width output lines.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/rules/bu_items.h"
#include "Qvtcom/base/text_fields.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/text/codepage.h"

namespace {

// The size of the key a group builds from its key items.
constexpr std::size_t kGroupKeyBytes = 128;

// True when field is a field of the mask's current record type.
bool IsFieldOf(QVTMask& mask, const DBFieldBase* field) {
  const std::int32_t count = mask.FieldCount();
  if (field == nullptr || count == 0) return false;
  const DField* first = &mask.Field(1);
  const DField* last = &mask.Field(count);
  const auto* candidate = static_cast<const void*>(field);
  return std::less_equal<const void*>()(first, candidate) && std::less_equal<const void*>()(candidate, last) &&
         dynamic_cast<const DField*>(field) != nullptr;
}

}  // namespace

// ---- data items ----

void CBUValueItem::Run(dvrun::MacMacro* program, std::uint32_t entry) {
  if (program != nullptr && entry != 0) program->ExecAt(entry);
}

int CBUValueItem::CopyData() {
  if (target_ == nullptr) return kBUNoTargetField;
  value_.Assign(*target_);
  return kBUDone;
}

int CBUData::CopyDataBack() {
  if ((itemFlags_ & kCalculateTarget) != 0 || target_ == nullptr) return kBUNotCopiedBack;
  target_->Assign(value_);
  return kBUDone;
}

int CBUData::Calculate(dvrun::MacMacro* program, bool reversal) {
  // A reversal that has no function of its own does nothing: running the forward formula
  // instead would book the row a second time rather than take it back.
  if (reversal) {
    if (reversalEntry_ != 0) Run(program, reversalEntry_);
    return kBUDone;
  }
  Run(program, dataEntry_);
  return kBUDone;
}

int CPSData::CopyDataBack() {
  if (target_ == nullptr) return kBUNotCopiedBack;
  target_->Assign(value_);
  return kBUDone;
}

int CPSData::Calculate(dvrun::MacMacro* program, bool) {
  Run(program, dataEntry_);
  return kBUDone;
}

void CPSData::Output(std::FILE* file) const {
  if (outputNumber_ == 0 || file == nullptr) return;
  const std::int32_t length = value_.GetLa();
  std::fprintf(file, "%3d%3d%3d", outputNumber_, length, value_.GetTy());
  std::string field(static_cast<std::size_t>(length) + 1, '\0');
  leftbound(field.data(), value_.GetData() != nullptr ? value_.GetData() : "", length);
  std::fwrite(field.data(), 1, static_cast<std::size_t>(length), file);
  if (outputNumber_ == kLineEnd) std::fputs("\r\n", file);
}

// ---- groups ----

CBUItem* CBUGroup::FindSymbol(const CString& name) {
  if (GetSymbol() == name) return this;
  for (CBUItem* item : items_) {
    if (item->GetSymbol() == name) return item;
  }
  return nullptr;
}

int CBUGroup::CopyData() {
  for (CBUItem* item : items_) item->CopyData();
  return kBUDone;
}

int CBUGroup::CopyDataBack() {
  for (CBUItem* item : items_) {
    auto* data = item->ObjID() == kData ? static_cast<CBUData*>(item) : nullptr;
    if (data != nullptr && (data->GetItemFlags() & CBUData::kCalculateTarget) != 0) {
      // The target field computes its own value from the record it stands in; a field of
      // another mask is left alone rather than recalculated out of range.
      if (target_ != nullptr && IsFieldOf(*target_, data->TargetField())) {
        target_->Calculate(static_cast<DField*>(data->TargetField()));
      }
      continue;
    }
    item->CopyDataBack();
  }
  return kBUDone;
}

int CBUGroup::Calculate(dvrun::MacMacro* program, bool reversal) {
  for (CBUItem* item : items_) {
    if (item->ObjID() == kData) {
      item->Calculate(program, reversal && static_cast<CBUData*>(item)->RunsReversal());
    } else if (item->ObjID() == kOutputData) {
      item->Calculate(program, false);
    }
  }
  return kBUDone;
}

bool CBUGroup::BuildKey(dvrun::MacMacro* program, std::vector<char>& key) {
  key.assign(kGroupKeyBytes + 1, '\0');
  const bool previousGeneration = target_->FieldFace().IsPreviousGeneration();
  std::size_t at = 0;
  for (std::int32_t i = 0; i < keyItemCount_; ++i) {
    CBUData* item = keyItems_[static_cast<std::size_t>(i)];
    item->Calculate(program, false);
    DBFieldBase& value = item->GetValue();
    const auto width = static_cast<std::size_t>(value.GetLa());
    if (at + width > kGroupKeyBytes) return false;
    const char* text = value.GetData();
    if (previousGeneration) {
      char* built = TableKeys::buildkeyfield(&value, i + 1 < keyItemCount_ ? 1 : 0);
      platform::Cp1252ToCp850InPlace(built, std::strlen(built));
      text = built;
    }
    if (text != nullptr) std::memcpy(key.data() + at, text, strnlen(text, width));
    at += width;
  }
  return true;
}

int CBUGroup::Read(dvrun::MacMacro* program, std::int64_t recordNumber) {
  if (target_ == nullptr) return kBUNoTargetMask;
  int result = 0;
  if (recordNumber == 0) {
    std::vector<char> key;
    // Initialize refuses key items that do not fit; a key that grew since reads nothing.
    result = BuildKey(program, key) ? target_->ReadNet(1, key.data(), 0) : 1;
  } else {
    result = target_->Read(0, static_cast<const void*>(nullptr), recordNumber);
  }
  lastRead_ = result;
  lastLink_ = result == 0 ? target_->GetRecordLink() : 0;
  return kBUDone;
}

int CBUGroup::ReadSub(std::int64_t recordNumber) {
  if (sub_ == nullptr) return kBUNoTargetMask;
  lastLink_ = 0;
  if (recordNumber == 0) return kBUDone;
  lastRead_ = sub_->Read(0, static_cast<const void*>(nullptr), recordNumber);
  if (lastRead_ == 0) lastLink_ = sub_->GetRecordLink();
  return kBUDone;
}

int CBUGroup::Write() {
  if (target_ == nullptr) return kBUNoWriteMask;
  target_->Write();
  return kBUDone;
}

int CBUGroup::Delete() {
  if (target_ == nullptr) return kBUNoDeleteMask;
  target_->Delete();
  return kBUDone;
}

int CBUGroup::Release() {
  if (target_ != nullptr) target_->UnLockCurrent();
  return kBUDone;
}

void CPSGroup::Output(std::FILE* file) {
  for (CBUItem* item : ItemList()) {
    if (item->ObjID() == kOutputData) static_cast<CPSData*>(item)->Output(file);
  }
}
