// The key field editor and its window.
#include "Qvt/keys/key_field_editor.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "Qvt/app/field_codes.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/keys/app_window_key_host.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_item.h"
#include "Qvtcom/base/callmeback.h"
#include "platform/window/gui_thread.h"


void KeyFieldEditor::SetKey(int key) {
  SetCurrent(key, FirstKeyField(key));
  if (!CurrentKeyField().empty()) Host().FocusField(CurrentKeyField());
}

void KeyFieldEditor::StepToKey(int key) {
  if (key < 1 || key > Host().KeyCount()) {
    qvtwin::Beep();
    return;
  }
  MoveToKey(key);
}

int KeyFieldEditor::OnKeyCommand(int virtualKey, int command) {
  const bool has_control = Host().FocusControl() != nullptr;
  if (virtualKey == 0) {
    if (has_control) Host().FocusControl()->TakeFocus();
    return 1;
  }
  if (!has_control) {
    if (command != 0) Host().PostKeyRequest(virtualKey, command);
    return 1;
  }
  StoreFocusControl(command);
  switch (command) {
    case shellcmd::kBackTab:
      StepToKey(CurrentKey() - 1);
      break;
    case shellcmd::kTab:
      StepToKey(CurrentKey() + 1);
      break;
    case shellcmd::kEnter:
      TakeField(virtualKey, command);
      break;
    default:
      Host().PostKeyRequest(virtualKey, command);
      break;
  }
  return 1;
}

void KeyFieldEditor::TakeField(int virtualKey, int command) {
  MaskKeyHost& host = Host();
  const std::string field = CurrentKeyField();
  // The first key of a mask with positions may be left empty: no acceptance question.
  const bool ask = !(CurrentKey() == 1 && host.PositionCount() > 0 && !host.FieldIsSet(field));
  if (ask && FocusPlCheck() != 0) {
    qvtwin::Beep();
    return;
  }
  if ((host.FieldFlags(field) & kFieldFlagKeyGoesOn) == 0) {
    host.PostKeyRequest(virtualKey, command);
    return;
  }
  const std::string following = host.NextFieldInLayout(field);
  if (following.empty() || (host.FieldFlags(following) & (kFieldFlagNoKey | kFieldFlagEndsKey)) != 0) {
    StepToKey(CurrentKey() + 1);
    return;
  }
  SetCurrent(CurrentKey(), following);
  HighlightKeys();
  host.FocusField(following);
}

namespace {

// The key editor window over its running application: a key field is focused through its
// control in the key editor group, the page the window shows.
class KeyEditorWindowHost final : public AppWindowKeyHost {
 public:
  using AppWindowKeyHost::AppWindowKeyHost;

  void FocusField(const std::string& field) override {
    WindowApp* app = App();
    CPrintGroup* group = app != nullptr ? app->GetPage(app->GetCurrentPage()) : nullptr;
    if (group == nullptr || field.empty()) return;
    for (const auto& item : group->GetItemList()) {
      CPrintData* data = item->IsCPrintData();
      if (data == nullptr || data->Link().GetBoundControl() == nullptr) continue;
      const CString& reference = data->Binding().GetReference();
      if (!EqualNoCase(reference, field)) continue;
      Window().SetFocusControl(data->Link().GetBoundControl());
      data->Link().GetBoundControl()->TakeFocus();
      return;
    }
  }

 private:
  static bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }
};

}  // namespace

KeyFieldEditorWindow::KeyFieldEditorWindow(WindowApp* app)
    : AppWindow(app),
      host_(std::make_unique<KeyEditorWindowHost>(*this)),
      editor_(std::make_unique<KeyFieldEditor>(*host_, nullptr)) {
  // No tabs, no maximize: the window is the size of the key editor group.
  Tabs()->hide();
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
}

KeyFieldEditorWindow::~KeyFieldEditorWindow() {
  // The editor is the window's key mode, which the worker may still use: it ends first.
  EndWorker();
}

std::intptr_t KeyFieldEditorWindow::OnKeyCommand(int virtualKey, int command) {
  return editor_->OnKeyCommand(virtualKey, command);
}
