/*
 * Reads a form document from disk, binds it to an application and offers its print groups to the
 * page layout. LoadFormDocument checks the path, deserialises the bytes and initialises the
 * document; LoadedForm then owns it and wraps each group together with the document's script
 * program. ForForm gives out plain pointers to these wrappers and functions that use the document,
 * so the LoadedForm must outlive them. BeginHook71 and EndHook71 belong in pairs around one
 * output.
 */
#include "Qvt/print/forms/print_group_layout.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/native_path.h"
#include "platform/window/painter_dc.h"

namespace qvtprint {

namespace fs = std::filesystem;

// Both are borrowed from the document; a null program is passed on to the group as it is.
PrintGroupLayout::PrintGroupLayout(CPrintGroup& group, dvrun::MacMacro* program)
    : group_(group), program_(program) {}

int PrintGroupLayout::Id() const { return group_.ID(); }
std::uint32_t PrintGroupLayout::Flags() const { return group_.GetGroupFlags(); }
int PrintGroupLayout::Order() const { return group_.GetOrder(); }
std::string PrintGroupLayout::Symbol() const { return group_.GetSymbol(); }
// The qualifier is needed: without it the name would find this method instead of the free
// function.
std::string PrintGroupLayout::GroupName() const { return ::GroupName(group_.ID()); }
int PrintGroupLayout::Width() const { return group_.Frame().GetWidth(); }
int PrintGroupLayout::Height() const { return group_.GetHeight(); }
int PrintGroupLayout::Kind() const { return GroupKind(group_.ID()); }
void PrintGroupLayout::CalcFormat() { group_.CalcFormat(program_); }
bool PrintGroupLayout::IsGroupCondition() { return group_.IsGroupCondition(program_); }
bool PrintGroupLayout::IsVisible() { return group_.IsVisible(program_); }
void PrintGroupLayout::Calculate() { group_.Calculate(program_); }
void PrintGroupLayout::CalcColor() { group_.CalcColor(program_); }
void PrintGroupLayout::Finish() { group_.Finish(program_); }

void PrintGroupLayout::Draw(FormPageDevice& device, int x, int y) {
  QPainter* painter = device.Painter();
  if (painter == nullptr) return;
  // The painter already works in form units with y down; the context maps the items'
  // y-up logical units onto it one to one, the group's corner at the origin.
  qvtwin::PainterDc dc(*painter, device.Mode() == PageMode::Printer);
  // In GDI the extents count only in this mode, so it is set before them.
  dc.SetMapMode(qvtdraw::kMmAnisotropic);
  dc.SetWindowExt({1, 1});
  // The negative y extent turns the axis. With the origin below, a point lands at (px + x, -(py +
  // y)): for x = 200 and y = -400, the item point (10, -100) goes to (210, 500).
  dc.SetViewportExt({1, -1});
  // Run-time items are relative to the group's upper edge.
  dc.SetWindowOrg({-x, -y});
  // In GDI this mode's unit is a thousandth of an inch, the unit the form margins use.
  GDICache cache(dc, qvtdraw::kMmHiEnglish);
  group_.DrawItems(cache, program_);
}

// document_ is declared before groups_, so the wrappers are destroyed before the groups they refer
// to.
LoadedForm::LoadedForm(std::unique_ptr<QVTPrintDoc> document) : document_(std::move(document)) {
  for (const auto& group : document_->GetGroups())
    groups_.push_back(std::make_unique<PrintGroupLayout>(*group, document_->GetMac()));
}

// Defined here because QVTPrintDoc is only forward-declared in the header, where its unique_ptr
// could not be destroyed.
LoadedForm::~LoadedForm() = default;

FormDocument LoadedForm::ForForm() {
  FormDocument form;
  for (auto& g : groups_) form.groups.push_back(g.get());
  form.severalGroups = document_->HasSeveralGroups();
  form.flags = static_cast<std::uint32_t>(document_->Properties().GetDocFlags());
  form.templateName = document_->formTemplate;
  form.hasApplication = document_->GetApp() != nullptr;
  QVTPrintDoc* doc = document_.get();
  // Without a condition function or a program, condition stays empty rather than becoming a
  // function that answers true.
  if (doc->GetConditionFunction() != 0 && doc->GetMac() != nullptr) {
    form.condition = [doc] { return doc->GetMac()->ExecAt(doc->GetConditionFunction())->integer != 0; };
  }
  // Only stored here; the groups are initialised when the form calls it.
  form.initGroups = [doc] {
    for (const auto& g : doc->GetGroups()) g->Init(doc->GetMac());
  };
  return form;
}

// The lines are duplicated before the hook runs, so what it changes can be undone. The hook runs
// without a mask too.
int LoadedForm::BeginHook71(QVTMask* positions) {
  if (positions != nullptr && document_->GetApp() != nullptr && document_->HookExists(kHookBeforeFormPrint))
    positions->Lines().Duplicate();
  return document_->RunHook(kHookBeforeFormPrint);
}

// Tests the same things as BeginHook71, so that Restore meets a Duplicate; pass the same mask to
// both.
void LoadedForm::EndHook71(QVTMask* positions) {
  if (positions != nullptr && document_->GetApp() != nullptr && document_->HookExists(kHookBeforeFormPrint))
    positions->Lines().Restore();
}

std::unique_ptr<LoadedForm> LoadFormDocument(const std::string& formFolder, const std::string& formName,
                                             DocApplication* application,
                                             const std::string& applicationName) {
  // One text for all failures up to reading the document.
  const std::string failure = "Fehler beim Laden des Formulars " + formName;
  const fs::path folder = fs::absolute(formFolder).lexically_normal();
  const fs::path path = (folder / formName).lexically_normal();
  const fs::path rel = path.lexically_relative(folder);
  // "../user/X.FR" keeps its leading ".." and is refused. An absolute name would replace the
  // folder when joined, so it is refused even if it points inside.
  if (rel.empty() || *rel.begin() == ".." || fs::path(formName).is_absolute()) throw QVTFormError(failure);
  // The name comes from documents and the application list, which do not keep the letter
  // case the file has on disk: the one path function finds it whatever the case.
  std::string native = path.string();
  std::error_code missing;
  if (!fs::exists(path, missing) && !platform::NativePath(native, &native).ok()) throw QVTFormError(failure);
  std::ifstream in(native, std::ios::binary);
  if (!in) throw QVTFormError(failure);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Keeps the size within the 32 bits that Attach is given below.
  if (bytes.size() > 0x7fffffffu) throw QVTFormError(failure);
  auto document = std::make_unique<QVTPrintDoc>();
  try {
    QVTMemFile file;
    // malloc(0) may return null, so an empty file asks for one byte and null means only that
    // memory ran out.
    void* buffer = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (buffer == nullptr) throw QVTFormError(failure);
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    file.Attach(buffer, static_cast<std::uint32_t>(bytes.size()));
    persistent_QVTMemFile store(file);
    document->serialize(store, persistent::loading);
  } catch (const QVTFormError&) {
    // Caught first, so that the broader handlers below cannot take it.
    throw;
  } catch (const QVTError&) {
    throw QVTFormError(failure);
  } catch (const std::exception&) {
    throw QVTFormError(failure);
  }
  // Without an application the short name is not checked.
  if (application != nullptr && document->GetShortName() != applicationName)
    throw QVTFormError("Falsche Anwendung f\xFCr dieses Formular");
  // Kept apart from the loading block because here the error's own text is passed on, not replaced
  // by the general one.
  try {
    document->Initialize(application, formName);
  } catch (const QVTError& error) {  // an unbound symbol or an uncompiled document
    throw QVTFormError(static_cast<const char*>(error.ErrorText()));
  }
  return std::make_unique<LoadedForm>(std::move(document));
}

}  // namespace qvtprint
