// A field the user changed, or passed over as changed: its calculation, the external
// fetch of the fields after it and the copy of the referenced record's values.
#include "Qvt/app/app_field_change.h"

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/base_app_flags.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

// Field flags a change tests.
constexpr std::uint32_t kFieldNoCopy = 0x1;
constexpr std::uint32_t kFieldIndexOffset = 0x4;
constexpr std::uint32_t kFieldCalculated = 0x20;
constexpr std::uint32_t kFieldCopyHidden = 0x80;
constexpr std::uint32_t kFieldCopyOpen = 0x100;
constexpr std::uint32_t kFieldKeepOwn = 0x200;
constexpr std::uint32_t kFieldRunEnd = 0x2000;

// The application's file set: the current file, the main mask at place 1.
class BaseAppFiles final : public AppFieldChange::Files {
 public:
  explicit BaseAppFiles(QVTBaseApp& app) : app_(app) {}
  FieldMask* CurrentFile() const override {
    QVTMask* current = app_.CurrentFP();
    return current != nullptr ? &current->FieldFace() : nullptr;
  }
  bool IsMainFile(const FieldMask* mask) const override {
    const QVTMask* main = app_.Files().MaskAt(1);
    return mask != nullptr && main != nullptr && mask == &main->FieldFace();
  }
  bool HoldsRecord(FieldMask* mask) const override {
    auto* table = MaskOfFace(mask);
    return table != nullptr && table->IsValid();
  }
  void FetchExternal(FieldMask* current, DField& field) override {
    app_.Positions().GetExtern(MaskOfFace(current), &field, 0);
  }

 private:
  QVTBaseApp& app_;
};

}  // namespace

AppFieldChange::AppFieldChange(QVTBaseApp& app) : own_(std::make_unique<BaseAppFiles>(app)), files_(*own_) {}

AppFieldChange::AppFieldChange(Files& files) : files_(files) {}

AppFieldChange::~AppFieldChange() = default;

void AppFieldChange::CopyReference(DField& field, const DField* preceding, FieldMask* target, bool enterKey, bool fetched) {
  if (field.Is(kFieldKeepOwn) || field.Is(kFieldNoCopy)) return;
  const bool wanted = field.Is(baseapp::kFlagExternal) || field.Is(kFieldCopyOpen) || field.Is(kFieldCopyHidden) ||
                      field.Is(kFieldIndexOffset) || (enterKey && (fetched || field.Is(kFieldIndexOffset)));
  if (!wanted) return;
  bool copies = files_.IsMainFile(target);
  if (!copies && target->IsTableOpen()) {
    const bool valid = files_.HoldsRecord(target);
    copies = (field.Is(kFieldCopyOpen) || field.Is(kFieldCopyHidden) || (enterKey && valid)) &&
             (field.Is(kFieldCopyHidden) || valid);
  }
  if (!copies) return;
  if (DField* source = field.GetVerweis(preceding)) field.Copy(*source);
}

void AppFieldChange::OnFieldChanged(DBFieldBase* changed, bool enterKey) {
  auto* field = dynamic_cast<DField*>(changed);
  if (field == nullptr) return;
  FieldMask* current = files_.CurrentFile();
  if (field->Is(kFieldCalculated)) field->Calculate(current);
  FieldMask* target = field->GetFp();
  if (target == nullptr) return;
  bool fetched = false;
  if (field->Is(baseapp::kFlagExternal)) {
    files_.FetchExternal(current, *field);
    fetched = true;
  }
  // The field's place in the current file's field table: its predecessor gives the
  // offset of an indexed reference, and an external fetch fills the fields after it.
  std::int32_t at = 0;
  if (current != nullptr)
    for (std::int32_t index = 1; index <= current->FieldCount() && at == 0; ++index)
      if (current->FieldAt(index) == field) at = index;
  CopyReference(*field, at > 1 ? current->FieldAt(at - 1) : nullptr, target, enterKey, fetched);
  if (!fetched || at == 0) return;
  for (std::int32_t index = at + 1; index <= current->FieldCount(); ++index) {
    DField* next = current->FieldAt(index);
    if (next == nullptr || next->Is(baseapp::kFlagExternal) || next->Is(kFieldRunEnd)) break;
    if (next->GetFp() != nullptr && next->GetFp() != target) break;
    if (next->GetFp() != nullptr) CopyReference(*next, current->FieldAt(index - 1), target, enterKey, fetched);
  }
}
