// The application's side of its pages: the mask they come from and the "dplevel" text
// that gives their levels. The pages themselves are its AppPages (Qvt/app/pages/).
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
  QVTPrintDoc* Mask() const override { return app_.ScreenMask().Document(); }
  std::int32_t UserLevel() const override { return app_.UserLevel(); }
  bool InKeyEditor() const override { return app_.State().Mode() == kModeKeyEditor; }
  AppWindowLink* Window() const override { return app_.Links().Window(); }
  CString PageLevelText() const override { return app_.PageLevelText(); }
  void OnFieldChanged(DBFieldBase* field, bool enterKey) override { app_.FieldChange().OnFieldChanged(field, enterKey); }
  void RedrawPainted() override { app_.Links().InvalidateRect(app_.Links().Window(), nullptr, true); }

 private:
  QVTApp& app_;
};

}  // namespace

std::unique_ptr<PageSite> MakeAppPageSite(QVTApp& app) { return std::make_unique<AppPageSite>(app); }

CString QVTApp::PageLevelText() const {
  const DField* levels = Parameters().FileParameter("dplevel");
  return levels != nullptr && levels->GetData() != nullptr ? CString(levels->GetData()) : CString();
}
