// QVTDataDoc: construction and clearing, binding (Initialize), running hooks, the call-back
// codes of the base, and the designer's GetApplication with its installable source.
#include "Qvtappl/docs/data_doc.h"

#include <utility>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "dvcommon/host_codes.h"
#include "platform/base/hook_registry.h"
#include "platform/text/case_map.h"
#include "platform/text/codepage.h"

namespace {

// Binds a document to an application and to the script program made from its compiled image, and
// runs that program's hook functions. Initialize fills a table with the entry addresses of
// registered hooks, HookExists and RunHook read it, and ReleaseProgram empties it together with
// the program, since the addresses mean nothing without it. The application is borrowed when
// Initialize receives it and owned when GetApplication opened it through the installed source.
struct DocApplicationSourceHook {
  using Value = DocApplicationSource*;
  static constexpr char kName[] = "qvtappl.doc_application_source";
};

// The text that follows the title or name of a document that did not compile.
const CString& InvalidDocumentSuffix() {
  static const CString suffix = platform::FromUtf8(platform::CodePage::k1252, " ist ungültig !");
  return suffix;
}

}  // namespace

DocApplication::~DocApplication() = default;
DocApplicationSource::~DocApplicationSource() = default;

DocApplicationSource* SetDocApplicationSource(DocApplicationSource* source) {
  return platform::ProgramHooks().Install<DocApplicationSourceHook>(source);
}

QVTDataDoc::QVTDataDoc() : designer_(IsMorv()) {}

// Terminates the program while the document's members still exist, because the program was given
// this document for its call-backs.
QVTDataDoc::~QVTDataDoc() { ReleaseProgram(); }

void QVTDataDoc::ReleaseProgram() {
  if (program_ != nullptr) {
    program_->Terminate();
    program_.reset();
  }
  hookSlots_.fill(0);
}

void QVTDataDoc::ClearDocument() {
  ReleaseProgram();
  shortName_.clear();
  compilation_.Clear();
  properties_.ClearFlags();
}

void QVTDataDoc::Initialize(DocApplication* application, const CString& name) {
  application_ = application;
  const std::span<const std::uint8_t> image = compilation_.GetImage();
  if (!image.empty()) {
    // A new program replaces the old one, whose entries would be meaningless now.
    ReleaseProgram();
    program_ = std::make_unique<dvrun::MacMacro>(SString(name.data(), static_cast<int>(name.size())),
                                                 image, this);
  }
  if (program_ != nullptr) {
    for (const DurvoHook& hook : hooks_.GetHooks()) {
      // Ids outside the table are skipped, as the id is used directly as an index below.
      if (hook.id < 0 || hook.id >= DurvoHook::kSlotCount) continue;
      hookSlots_[static_cast<std::size_t>(hook.id)] = program_->FindFunction(hook.function.c_str());
    }
  }
  if (!compilation_.IsCompiled()) {
    throw QVTError(((title_.empty() ? name : title_) + InvalidDocumentSuffix()).c_str());
  }
}

void QVTDataDoc::CalculateAll() {}

const char* QVTDataDoc::FindVarType(const char* name) { return ProgramGlobals::FindGlobalType(name); }

StackVal* QVTDataDoc::FindVariable(const char* name) { return ProgramGlobals::FindGlobal(name); }

intptr_t QVTDataDoc::Call(int code, void* first, void*) {
  switch (code) {
    case hostcode::kDatabase:
      if (application_ == nullptr || first == nullptr) return 0;
      return reinterpret_cast<intptr_t>(application_->FindFileServer(static_cast<const char*>(first)));
    case hostcode::kApplication:
      return reinterpret_cast<intptr_t>(application_);
    default:
      return 0;
  }
}

int QVTDataDoc::RunHook(std::int32_t hookId, void*) {
  // This one check covers the id range, the program and the slot, which the next line relies on. A
  // hook function may itself return -1, so a caller that must tell the cases apart asks HookExists
  // first.
  if (!HookExists(hookId)) return -1;
  return program_->ExecAt(hookSlots_[static_cast<std::size_t>(hookId)])->integer;
}

bool QVTDataDoc::HookExists(std::int32_t hookId) const {
  return hookId >= 0 && hookId < DurvoHook::kSlotCount && program_ != nullptr &&
         hookSlots_[static_cast<std::size_t>(hookId)] != 0;
}

void QVTDataDoc::SetShortName(const CString& text) {
  shortName_ = text.substr(0, 2);
  platform::LowerInPlace1252(shortName_.data(), shortName_.size());
}

DocApplication* QVTDataDoc::GetApplication() {
  lastError_.clear();
  if ((properties_.GetDocFlags() & kDocNoApplication) != 0) return application_;
  // The short name decides which application is opened, so a document without one drops its
  // application and goes through the chooser again.
  if (shortName_.empty() && application_ != nullptr) ClearApplication();
  if (application_ != nullptr) return application_;
  DocApplicationSource* source = platform::ProgramHooks().Get<DocApplicationSourceHook>();
  if (source == nullptr) return nullptr;
  if (shortName_.empty()) {
    // Only the first two characters of the choice are kept, in lower case: "Kunden" becomes "ku".
    SetShortName(designer_ ? source->ChooseDefinitionFile() : source->ChooseApplication());
    if (shortName_.empty()) return nullptr;
  }
  // Declared outside the try block, so the previous flag comes back on success and on failure
  // alike.
  const DesignerFlagScope runTimeMasks(false);
  try {
    ownedApplication_ = source->OpenForDesign(shortName_);
    application_ = ownedApplication_.get();
  } catch (const QVTError& e) {
    // The short name survives a failure, so the next call tries the same application again without
    // a chooser.
    lastError_.assign(e.ErrorText().View());
    ownedApplication_.reset();
    application_ = nullptr;
  }
  return application_;
}

void QVTDataDoc::ClearApplication() {
  // An application passed to Initialize belongs to someone else and is only forgotten.
  if (ownedApplication_ != nullptr && application_ == ownedApplication_.get()) {
    ownedApplication_.reset();
  }
  application_ = nullptr;
}
