// The screen mask of a running application, read by its absolute path in the form folder.
#include "Qvt/app/app_screen_mask.h"

#include <exception>
#include <string>

#include "Qvt/app/qvt_app.h"
#include "Qvt/tools/qvt_tools.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/tools/tools_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"

namespace {

std::string FormFolderText(const SString& text) { return std::string(text.GetData(), static_cast<std::size_t>(text.Len())); }

}  // namespace

AppScreenMask::AppScreenMask() = default;

AppScreenMask::AppScreenMask(const AppRecord& job)
    : job_(std::make_unique<AppRecord>(job)), file_(MaskFileName(job)), displayName_(job.name) {}

AppScreenMask::~AppScreenMask() = default;

void AppScreenMask::Load() {
  try {
    if (file_.empty()) throw QVTError("not a plain file name");
    const std::string path = FormFolderText(QVTFormPath()) + file_;
    CQVTMemFile image;
    image.BLoad(path.c_str());
    auto mask = std::make_unique<QVTPrintDoc>();
    mask->SetDesignerDocument(false);
    persistent_CQVTMemFile store(image);
    LoadStoredDocument(*mask, store, path);
    Set(std::move(mask));
  } catch (const std::exception&) {
    // The name the entry gave, also when it was refused as a path.
    throw QVTError((kTextMaskLoadError + NamedMaskFile(*job_)).c_str());
  }
}

void AppScreenMask::Set(std::unique_ptr<QVTPrintDoc> mask) { mask_ = std::move(mask); }

CString AppScreenMask::ShortName() const { return mask_ != nullptr ? mask_->GetShortName() : CString(); }

int AppScreenMask::RunHook(std::int32_t id) { return mask_ != nullptr ? mask_->RunHook(id) : -1; }
