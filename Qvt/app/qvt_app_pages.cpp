// The application's side of its pages: the mask they come from, the "dplevel" text that
// gives their levels, and what the record maintenance asks of them, answered by its
// AppPages (Qvt/app/pages/).
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_app_page_site.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"

namespace {

// The key editor has a group of its own instead of pages.
constexpr std::int32_t kModeKeyEditor = 8;

class AppPageSite final : public PageSite {
 public:
  explicit AppPageSite(QVTApp& app) : app_(app) {}
  QVTPrintDoc* Mask() const override { return app_.GetMask(); }
  std::int32_t UserLevel() const override { return app_.UserLevel(); }
  bool InKeyEditor() const override { return app_.GetAppMode() == kModeKeyEditor; }
  AppWindowLink* Window() const override { return app_.GetWindow(); }
  CString PageLevelText() const override { return app_.PageLevelText(); }
  void OnFieldChanged(DBFieldBase* field, bool enterKey) override { app_.OnFieldChanged(field, enterKey); }

 private:
  QVTApp& app_;
};

}  // namespace

std::unique_ptr<PageSite> MakeAppPageSite(QVTApp& app) { return std::make_unique<AppPageSite>(app); }

void QVTApp::SetMask(std::unique_ptr<QVTPrintDoc> mask) { mask_ = std::move(mask); }

CString QVTApp::PageLevelText() const {
  const DField* levels = FileParameter("dplevel");
  return levels != nullptr && levels->GetData() != nullptr ? CString(levels->GetData()) : CString();
}

void QVTApp::BuildGroupTable() { pages_->Build(); }

int QVTApp::PageCount() const { return pages_->Count(); }
CPrintGroup* QVTApp::Page(int page) const { return pages_->Page(page); }
int QVTApp::CurrentPage() const { return pages_->Current(); }
CPrintGroup* QVTApp::KeyEditorGroup() const { return pages_->KeyEditorGroup(); }
int QVTApp::FindPage(int command, int page) const { return pages_->Find(command, page); }
void QVTApp::ShowPage(int page) { pages_->Show(page); }
void QVTApp::UpdateControls(bool refresh) { pages_->UpdateControls(refresh); }
void QVTApp::RefreshGroupControls(CPrintGroup& group) { pages_->RefreshGroupControls(group); }
void QVTApp::EnableControls(bool lock, const DBFieldBase* field) { pages_->EnableControls(lock, field); }
std::intptr_t QVTApp::ControlCall(CallMeBack* control, int code, void* first) const {
  return pages_->ControlCall(control, code, first);
}
CPrintData* QVTApp::AsDataItem(CPrintItem* item) const { return pages_->AsDataItem(item); }
CPrintControl* QVTApp::AsEditItem(CPrintItem* item) const { return pages_->AsEditItem(item); }
CPrintControl* QVTApp::FindControlItem(const DBFieldBase* field) const { return pages_->FindControlItem(field); }
DBFieldBase* QVTApp::FocusField(const DBFieldBase* field) { return pages_->FocusField(field); }
DBFieldBase* QVTApp::FirstEditField(int page) { return pages_->FirstEditField(page); }
DBFieldBase* QVTApp::LastEditField(int page) { return pages_->LastEditField(page); }
DBFieldBase* QVTApp::PrevEditFieldFrom(int page, CPrintItem* item) { return pages_->PrevEditFieldFrom(page, item); }
DBFieldBase* QVTApp::NextEditField(CallMeBack* control, int command) {
  return pages_->NextEditField(control, command);
}
DBFieldBase* QVTApp::PrevEditField(CallMeBack* control) { return pages_->PrevEditField(control); }
bool QVTApp::IsUniformTextRun(CPrintItem* item) const { return pages_->IsUniformTextRun(item); }
void QVTApp::InsertFieldLine(CPrintItem* item) { pages_->InsertFieldLine(item); }
void QVTApp::DeleteFieldLine(CPrintItem* item) { pages_->DeleteFieldLine(item); }
