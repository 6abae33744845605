// QVTBaseApp: construction, opening and closing the application over its parts, the
// link to the application it called, and the masks' questions answered from the parts.
#include "Qvtappl/app/base_app.h"

#include <string>
#include <utility>

#include "Qvtappl/app/app_text.h"
#include "Qvtappl/app/base_app_flags.h"
#include "Qvtappl/app/running_apps.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"

extern "C" {
// Exported as ints: the atomic must keep an int's size and need no lock.
static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
QVTAPPL_API std::atomic<int> maxcachepos{1000};
QVTAPPL_API std::atomic<int> cacheposbuffers{30};
}

using baseapp::Lower;

QVTBaseApp::QVTBaseApp() = default;

QVTBaseApp::~QVTBaseApp() {
  running_apps::Ended(*this);
  SetCalledApp(nullptr);
  if (caller_ != nullptr) caller_->calledApp_ = nullptr;
  try {
    CloseAll();
    if (valid_ != 0) {
      jobFields_.DestroySystemFields();
      parameters_.Destroy();
    }
  } catch (const QVTError& error) {
    try {
      FatalError(error);
    } catch (...) {
      // A test's handler throws; a destructor cannot pass that on.
    }
  }
}

DialogHostWindow* QVTBaseApp::DialogHost() { return dynamic_cast<DialogHostWindow*>(baseWindow_); }

void QVTBaseApp::SetMainMaskValues(std::int32_t first, std::int32_t second) {
  mainValues_[0] = first;
  mainValues_[1] = second;
}

int QVTBaseApp::Create(int level, bool design) {
  valid_ = 1;
  mode_ = kModePlain;
  level_ = level;
  try {
    jobFields_.CreateSystemFields();
    parameters_.Create(design);
  } catch (const QVTError& error) {
    if (design) throw;
    FatalError(error);
  }
  if (!design) running_apps::Started(*this);
  return valid_;
}

void QVTBaseApp::SetCalledApp(QVTBaseApp* called) {
  if (called == calledApp_) return;
  if (calledApp_ != nullptr) calledApp_->caller_ = nullptr;
  calledApp_ = called;
  if (called == nullptr) return;
  // An application is called by one caller at a time.
  if (called->caller_ != nullptr) called->caller_->calledApp_ = nullptr;
  called->caller_ = this;
}

SString QVTBaseApp::FindUserFormular(SString& name) {
  const std::string text(name.GetData(), static_cast<std::size_t>(name.Len()));
  // A form name comes from scripts and definitions: only a plain name may name a file
  // of the form folder.
  if (text.find_first_of("/\\:") != std::string::npos || text.find("..") != std::string::npos)
    throw QVTError(("Ung\xFCltiger Formularname " + text).c_str());
  const SString main = QVTMainPath();
  const std::string path = std::string(main.GetData(), static_cast<std::size_t>(main.Len())) + "Formular\\" + text;
  return SString(path.c_str());
}

bool QVTBaseApp::OpenApp(const CString& name, bool design) { return OpenSet(name, design) == 0; }

int QVTBaseApp::OpenSet(const CString& name, bool design) {
  shortName_ = Lower(name);
  int result = 0;
  try {
    result = OpenFileSet(name, design);
  } catch (const QVTError& error) {
    if (!design) ShowErrorDialog(error);
    throw;
  }
  QVTMask* main = files_.MaskAt(1);
  if (!design && result == 0 && main != nullptr && main->Setup().GetFileType() > 2) {
    const MaskKeyTable& keys = main->FieldFace().KeyFieldTable();
    mainKeyField = keys.KeyCount() >= 1 ? keys.GetKeyField(main->FieldFace(), 1) : nullptr;
    if (mode_ == kModeDocument) {
      if (mainKeyField != nullptr) mainKeyField->SetFlag(baseapp::kFlagMainKey);
      const std::int32_t next = main->Setup().GetMainKeys() + 1;
      followUpField = mainValues_[1] == 0 && next <= keys.KeyCount() ? keys.GetKeyField(main->FieldFace(), next) : nullptr;
    }
  }
  return result;
}

int QVTBaseApp::OpenFileSet(const CString& name, bool design) {
  if (name == files_.SetName() && files_.MaskAt(1) != nullptr) {
    if (!design) parameters_.dp_read(files_.MaskAt(1));
    return 0;
  }
  CloseAll();
  jobFields_.Clear();
  // The main mask is the current one and gives the document options, also when a later
  // mask of the set fails to open.
  auto takeMain = [this] {
    QVTMask* main = files_.MaskAt(1);
    if (main == nullptr) return;
    current_ = main;
    mainValues_[0] = main->Setup().GetAppSettingA();
    mainValues_[1] = main->Setup().GetAppSettingB();
  };
  QVTMask* main = nullptr;
  try {
    main = files_.Open(name, design);
  } catch (...) {
    takeMain();
    throw;
  }
  takeMain();
  if (!design) {
    // Each mask read its own file parameters as it opened; the set's are the main
    // mask's (whether it asks before unsaved data goes, its levels, its default key), not
    // those of the last table opened, which has none of its own as often as not.
    parameters_.dp_read(main);
    jobFields_.Bind();
    InitializeDocuments();
  }
  files_.AnalyseChaines();
  files_.InitChainesUseflags();
  return 0;
}

void QVTBaseApp::InitializeDocuments() {
  for (std::int32_t place = 1; place <= files_.PlaceCount(); ++place) {
    if (QVTMask* mask = files_.MaskAt(place); mask != nullptr) mask->Initialize(this);
  }
}

int QVTBaseApp::CloseAll() {
  running_apps::MasksClosing(*this);
  files_.Close();
  current_ = nullptr;
  currentEditField_ = nullptr;  // its mask went back to the cache
  positions_.SetClosed();
  return 0;
}

int QVTBaseApp::DVAppSetBelegParameter(DField* field, SString value) {
  return parameters_.SetBelegParameter(field, std::move(value));
}

// ---- MaskApplication: the masks ask the file set ----

std::int32_t QVTBaseApp::GetFieldsNumber(const DField& field) {
  const std::int32_t n = files_.GetFieldsNumber(&field);
  return files_.GetKp(n) == &field ? n : -1;
}

DVDBServer* QVTBaseApp::FindFileServer(const CString& name) {
  QVTMask* mask = files_.FindFile(name.c_str());
  return mask != nullptr ? &mask->ScriptServer() : nullptr;
}

AppSymbol QVTBaseApp::FindSymbol(const CString& name, std::int32_t recordType) {
  AppSymbol result;
  std::int32_t place = -1;
  std::int32_t index = -1;
  if (DField* field = files_.FindAppSymbol(name.c_str(), recordType, &place, &index); field != nullptr) {
    result.field = field;
    result.maskField = field;
    result.place = place;
    result.fieldIndex = index;
    return result;
  }
  result.field = ProgramGlobals::FindDBField(name.c_str());
  return result;
}

FieldMask* QVTBaseApp::MaskAtPlace(std::int32_t place) {
  QVTMask* mask = files_.MaskAt(place);
  return mask != nullptr ? &mask->FieldFace() : nullptr;
}
