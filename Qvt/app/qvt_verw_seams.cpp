// The maintenance's own seams: each answered by the part or the file set that does the work.
#include "Qvt/app/qvt_verw_seams.h"

#include <cassert>

#include "Qvt/app/lines/maintenance_lines.h"
#include "Qvt/app/maintenance/documents/maintenance_documents.h"
#include "Qvt/app/maintenance/records/record_entry.h"
#include "Qvt/app/qvt_verw_called.h"
#include "Qvtappl/app/app_files.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// Where the loop in ResetRecords starts. Place 1 is reset separately there, and places 2 to 4 are
// not touched by it.
constexpr std::int32_t kFirstFurtherMask = 5;

}  // namespace

VerwSeams::~VerwSeams() = default;

int VerwSeams::StornoDocument() { return parts_.documents->ReverseDocument(); }

QVTMask* VerwSeams::ReferenceMask() { return parts_.documents->KeyedReferenceMask(); }

int VerwSeams::StartKeyEditorFor(const CString& application, bool wait) {
  return parts_.called->StartKeyEditorFor(application, wait);
}

// Writes entry only on success, so after false the caller's record is as it was. If several
// records match the name, the first in the list wins.
bool VerwSeams::FindAppEntry(const CString& name, AppRecord& entry) {
  try {
    AppRecordLink link;
    if (!link.IsValid()) return false;
    AppRecordList list;
    link.ListByApp(list, name);
    if (list.empty()) return false;
    entry = list.front();
    return true;
  } catch (const QVTError& error) {
    FatalError(error);
  }
  return false;
}

void VerwSeams::InsertTextLines(const CString& text) { parts_.lines->InsertTextLines(text); }

// Key fields count from 1, which leaves 0 free for "no key field". The search stops at the first
// null from KeyFieldOf, so a field behind a gap would not be found; a match on the third key field
// returns 3.
std::int32_t VerwSeams::KeyPathOfField(const DBFieldBase* field) {
  if (field == nullptr) return 0;
  for (std::int32_t n = 1;; ++n) {
    const DField* key = parts_.context->KeyFieldOf(n);
    if (key == nullptr) return 0;
    if (static_cast<const DBFieldBase*>(key) == field) return n;
  }
}

MainMaskRights VerwSeams::MainRights() const {
  MainMaskRights rights;
  // With no mask at place 1 the rights go back as MainMaskRights constructs them.
  if (QVTMask* main = parts_.files->MaskAt(1)) {
    rights.kind = main->Setup().GetFileType();
    rights.mayEnter = main->mayEnter != 0;
    rights.mayChange = main->mayChange != 0;
    rights.mayDelete = main->mayDelete != 0;
  }
  return rights;
}

// Null says that no record is shown, which keeps that case apart from any link value, 0 included.
// The caller owns the returned copy; it does not follow the mask when another record becomes
// current.
std::unique_ptr<std::int64_t> VerwSeams::ShownRecordLink() const {
  QVTMask* main = parts_.files->MaskAt(1);
  if (parts_.record->status != 2 && parts_.record->status != 3) return nullptr;
  if (main == nullptr || !main->IsOpenFile()) return nullptr;
  return std::make_unique<std::int64_t>(main->GetCurrent());
}

void VerwSeams::ResetRecords() {
  const AppFiles& files = *parts_.files;
  QVTMask* main = files.MaskAt(1);
  // Without a main mask nothing is reset, the further masks included.
  if (main == nullptr) return;
  main->clearbuf();
  if (main->IsOpenFile()) {
    main->Invalidate();
    // Only the main mask releases the application lock; the loop below just clears and
    // invalidates.
    main->UnLockApplication();
  }
  // Places count from 1, so the last one is included: a PlaceCount() of 6 visits 5 and 6, one of 4
  // visits none.
  for (std::int32_t place = kFirstFurtherMask; place <= files.PlaceCount(); ++place) {
    QVTMask* mask = files.MaskAt(place);
    // Empty places and masks of file type 2 or lower keep their buffers.
    if (mask == nullptr || mask->Setup().GetFileType() <= 2) continue;
    mask->clearbuf();
    if (mask->IsOpenFile()) mask->Invalidate();
  }
  parts_.record->keyNumber = main->keyNumber;
}
