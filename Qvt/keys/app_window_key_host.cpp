// The key host over a mask window and the main mask of its running application.
#include "Qvt/keys/app_window_key_host.h"
#include "Qvt/frames/keyboard_keeper.h"

#include "Qvt/app/app_seams.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/key_seams.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/fkey_list.h"
#include "Qvt/keys/key_highlight.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

// The lines of a key description text, one per key.
std::vector<std::string> KeyDescriptionLines(const std::string& text) {
  // Splits at line feeds, removes one carriage return from the end of a line and skips empty
  // lines, so "A\r\n\r\nB" gives A and B. Blank lines therefore take no key number.
  std::vector<std::string> lines;
  std::size_t from = 0;
  // The <= admits one more pass when the text ends with a line feed; that pass finds an empty line
  // and adds nothing. After the last line, from is size + 1, which ends the loop.
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    from = end + 1;
  }
  return lines;
}

}  // namespace

FieldControl* AppWindowKeyHost::FocusControl() { return window_.FocusControl(); }
void AppWindowKeyHost::FocusWindow() {
  // The window takes the focus only when the keyboard keeper allows it; otherwise the call does
  // nothing.
  if (MayTakeKeyboard(window_)) window_.setFocus(Qt::OtherFocusReason);
}
int AppWindowKeyHost::KeyCount() { return static_cast<int>(Keys().size()); }

std::string AppWindowKeyHost::KeyDescription(int key) {
  const std::vector<std::string> keys = Keys();
  // Keys count from 1, so key 1 is the element at index 0. Numbers outside 1 to KeyCount() give an
  // empty text.
  return key >= 1 && key <= static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(key - 1)] : std::string();
}

void AppWindowKeyHost::FocusField(const std::string& field) {
  // A field that was found implies a running application, because Field() reaches it through that
  // application's main mask. So Running() needs no null check here or in EnableControls.
  if (DField* found = Field(field)) Running()->Pages().FocusField(found);
}

void AppWindowKeyHost::EnableControls(const std::string& field) {
  // An empty name locks all controls, while an unknown name changes nothing.
  if (field.empty()) {
    if (Running() != nullptr) Running()->Pages().EnableControls(true, nullptr);
  } else if (DField* found = Field(field)) {
    Running()->Pages().EnableControls(false, found);
  }
}

void AppWindowKeyHost::BuildKeyEditorKeys(int page, FKeyList& list) {
  auto* verw = dynamic_cast<QVTVerw*>(Running());
  if (verw == nullptr) return;
  // Has to run before the commands are read below, so that they are those of this page.
  verw->KeyEntry().FkeyInit(page);
  // The list shows its newest entry first: added from the back, the first leads.
  const std::vector<int>& commands = verw->Keys().Commands();
  for (auto at = commands.rbegin(); at != commands.rend(); ++at) list.Add(GetFKeyDef(*at));
}

void AppWindowKeyHost::SetFieldHighlight(const std::string& field, bool on) {
  // The window is told even when the mask does not know the field; only the controls below need
  // the field itself.
  window_.SetFieldHighlight(field, on);
  // The field's controls cover the window where it draws the field: they take the key
  // colour themselves.
  const DBFieldBase* found = Field(field);
  WindowApp* app = App();
  if (found == nullptr) return;
  // Pages count from 1. The search does not stop at a hit, because a field can be bound to several
  // items and each of their controls must change colour. The app is not null here, since the field
  // was found through it.
  for (int page = 1; page <= app->GetPageCount(); ++page) {
    for (const auto& item : app->GetPage(page)->GetItemList()) {
      CPrintData* data = item->IsCPrintData();
      FieldControl* control = data != nullptr && data->Binding().GetLinkedField() == found ? data->Link().GetBoundControl() : nullptr;
      if (control != nullptr) control->HighlightAsKey(on);
    }
  }
}

int AppWindowKeyHost::FieldFlags(const std::string& field) {
  const DField* found = Field(field);
  // An unknown field has no flags, just as a field with none set.
  return found != nullptr ? static_cast<int>(found->GetFlags()) : 0;
}

std::string AppWindowKeyHost::NextFieldInLayout(const std::string& field) {
  QVTMask* mask = MainMask();
  const DField* found = Field(field);
  if (mask == nullptr || found == nullptr) return {};
  // Stops before the last field, which has no successor: with the fields A, B and C, asking for A
  // gives B and asking for C gives an empty name.
  for (std::int32_t index = 0; index + 1 < mask->FieldCount(); ++index) {
    if (mask->FieldFace().FieldAt(index) != found) continue;
    const DField* next = mask->FieldFace().FieldAt(index + 1);
    return next != nullptr ? std::string(next->Symbol().GetData(), static_cast<std::size_t>(next->Symbol().Len()))
                           : std::string();
  }
  return {};
}

bool AppWindowKeyHost::FieldIsSet(const std::string& field) {
  const DField* found = Field(field);
  // An unknown field counts as not set.
  return found != nullptr && !found->IsEmpty();
}

int AppWindowKeyHost::ShownPage() { return App() != nullptr ? App()->GetCurrentPage() : 0; }
int AppWindowKeyHost::Kind() { return App() != nullptr ? App()->Kind() : 0; }
bool AppWindowKeyHost::MayWriteTable() { return App() != nullptr && App()->IsEditMode(); }

void AppWindowKeyHost::PostKeyRequest(int virtualKey, int command) {
  // Key and command travel together in one request to the application's worker; without an
  // application the key is dropped.
  if (App() != nullptr) App()->PostRequest(kRequestRunAlways, verwreq::kCommand, virtualKey, command);
}

void AppWindowKeyHost::KickIdle() { KickIdleProcessing(); }

WindowApp* AppWindowKeyHost::App() const { return window_.GetApp(); }

// Window, application and running application are followed anew at each call and nothing is kept,
// so the host also answers correctly after the application has changed or ended.
QVTApp* AppWindowKeyHost::Running() const { return App() != nullptr ? App()->Running() : nullptr; }

QVTMask* AppWindowKeyHost::MainMask() const {
  QVTApp* running = Running();
  return running != nullptr ? running->Files().MaskAt(1) : nullptr;
}

std::vector<std::string> AppWindowKeyHost::Keys() const {
  QVTMask* mask = MainMask();
  // The description text is split again at each call, so KeyCount() and KeyDescription() follow
  // the current mask. Without a mask there are no keys.
  return mask != nullptr ? KeyDescriptionLines(mask->Setup().GetKeyText()) : std::vector<std::string>();
}

DField* AppWindowKeyHost::Field(const std::string& field) const {
  QVTMask* mask = MainMask();
  // The one place where a field name is looked up. An empty name is never passed to the mask, and
  // a non-null result proves that the application and its main mask exist.
  return mask != nullptr && !field.empty() ? mask->FieldLink(field.c_str()) : nullptr;
}
