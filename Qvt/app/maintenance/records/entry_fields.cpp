// The field commands the entry modes share and the page check before storing: the focus
// moves through the application's field navigation; the check fills empty date fields
// with the working date and runs the items' plausibility checks.
#include "Qvt/app/maintenance/records/entry_fields.h"

#include <vector>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/base/text_fields.h"

namespace {

constexpr int kCommandInsertLine = 105;
constexpr int kCommandDeleteLine = 106;
constexpr int kCommandRecalculate = 172;
constexpr std::int32_t kTypeWorkingDate = 11;
// "Die Eingabe ist nicht zulässig. %s": a field's check failed; the argument is the
// field's plausibility text.
constexpr int kMessagePlausibility = 12;

// The commands that leave a document's head or close once its pages passed.
bool EndsDocumentEntry(int command) {
  switch (command) {
    case 117:
    case 144:
    case 158:
    case 162:
    case 163:
    case 167:
    case 178:
    case 301:
      return true;
    default:
      return false;
  }
}

bool EndsEntry(int command) {
  switch (command) {
    case 136:
    case 144:
    case 162:
    case 179:
    case 301:
      return true;
    default:
      return false;
  }
}

bool IsCheckedCommand(int command) {
  switch (command) {
    case 136:
    case 158:
    case 162:
    case 163:
    case 167:
    case 178:
    case 179:
    case 301:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool EntryFields::Navigate(int command) {
  MaintenanceWindow* window = verw_.Window();
  CallMeBack* focus = window != nullptr ? window->FocusControl() : nullptr;
  switch (command) {
    case verwcmd::kTab:
      verw_.Pages().ControlCall(focus, fieldcode::kStore, reinterpret_cast<void*>(static_cast<intptr_t>(command)));
      if (verw_.Pages().NextEditField(focus, command) == nullptr) verw_.Refuse();
      return true;
    case verwcmd::kBackTab:
      if (verw_.Pages().PrevEditField(focus) == nullptr) verw_.Refuse();
      return true;
    case verwcmd::kPageUp:
    case verwcmd::kPageDown: {
      const int page = verw_.Pages().Find(command, verw_.Pages().Current());
      if (page == 0) {
        verw_.Refuse();
        return true;
      }
      if (AppWindowLink* link = verw_.GetAppWindow())
        link->ShowPage(page);
      if (verw_.Pages().Current() != page) verw_.Pages().Show(page);
      pageIndex_ = page;
      verw_.FkeyInit(page);
      if (verw_.Pages().FirstEditField(page) == nullptr) verw_.Pages().LastEditField(page);
      return true;
    }
    default:
      return false;
  }
}

int EntryFields::OnCommand(int command) {
  if (Navigate(command)) return 1;
  MaintenanceWindow* window = verw_.Window();
  CallMeBack* focus = window != nullptr ? window->FocusControl() : nullptr;
  auto* item = reinterpret_cast<CPrintItem*>(verw_.Pages().ControlCall(focus, fieldcode::kItem));
  switch (command) {
    case kCommandInsertLine:
    case kCommandDeleteLine:
      if (item != nullptr && verw_.Pages().IsUniformTextRun(item)) {
        if (command == kCommandInsertLine)
          verw_.Pages().InsertFieldLine(item);
        else
          verw_.Pages().DeleteFieldLine(item);
      }
      return 1;
    case verwcmd::kEnter: {
      if (focus != nullptr && verw_.Pages().ControlCall(focus, fieldcode::kPlCheck) != 0) {
        CString text;
        verw_.Pages().ControlCall(focus, fieldcode::kPlText, &text);
        verw_.ShowNumbered(kMessagePlausibility, text);
        return 1;
      }
      verw_.Pages().ControlCall(focus, fieldcode::kStore, reinterpret_cast<void*>(static_cast<intptr_t>(command)));
      if (verw_.Pages().NextEditField(focus, command) != nullptr) return 1;
      if (verw_.Pages().Find(verwcmd::kPageDown, verw_.Pages().Current()) != 0) {
        Navigate(verwcmd::kPageDown);  // an earlier page: on to the next one
        return 1;
      }
      if (CheckPages(0, command) != 0) return 0;
      verw_.Refuse();
      return 1;
    }
    case verwcmd::kLines:
      if (QVTMask* current = verw_.CurrentFP();
          current != nullptr && current->IsOpenFile() && current->IsExtendedFile())
        return CheckPages(verw_.Pages().Current(), command) != 0 ? 0 : (verw_.Refuse(), 1);
      verw_.Refuse();
      return 1;
    case kCommandRecalculate:
      if (QVTMask* current = verw_.CurrentFP()) verw_.Positions().Recalc(current, nullptr);
      verw_.Pages().UpdateControls(true);
      return 1;
    default:
      break;
  }
  if (!IsCheckedCommand(command)) return 0;
  const int page = command == verwcmd::kOk && verw_.GetAppMode() != verwmode::kDocumentClose ? verw_.Pages().Current() : 0;
  if (CheckPages(page, command) != 0) return 0;
  verw_.Refuse();
  return 1;
}

int EntryFields::CheckPages(int page, int command) {
  if (QVTMask* current = verw_.CurrentFP(); current != nullptr && current->IsOpenFile()) verw_.Positions().Recalc(current, nullptr);
  const int first = page != 0 ? page : 1;
  const int last = page != 0 ? page : verw_.Pages().Count();
  for (int at = first; at <= last; ++at) {
    CPrintGroup* group = verw_.Pages().Page(at);
    if (group == nullptr) continue;
    for (const auto& held : group->GetItemList()) {
      CPrintControl* edit = verw_.Pages().AsEditItem(held.get());
      if (edit == nullptr || edit->GetBoundControl() == nullptr) continue;
      DBFieldBase* field = edit->GetLinkedField();
      // Only an empty date takes the working date: a date the user entered stays.
      if (auto* date = dynamic_cast<DField*>(field);
          date != nullptr && date->GetTy() == kTypeWorkingDate && date->GetData() != nullptr && date->IsEmpty()) {
        std::vector<char> text(static_cast<std::size_t>(date->GetLa()) + 1, '\0');
        leftbound(text.data(), ExportedTextOf(da).c_str(), date->GetLa());
        date->Copy(text.data());
        verw_.Pages().ControlCall(edit->GetBoundControl(), fieldcode::kRefresh);
      }
      if (edit->PlCheck() == 0) continue;
      verw_.ShowNumbered(kMessagePlausibility, edit->GetPlText());
      verw_.Pages().PrevEditFieldFrom(at, edit);
      return 0;
    }
  }
  if (verw_.AppKind() == verwkind::kDocuments) {
    if (EndsDocumentEntry(command)) return 1;
    verw_.Pages().FirstEditField(1);
    return 0;
  }
  if (EndsEntry(command)) return 1;
  verw_.Pages().LastEditField(verw_.Pages().Count());
  return 0;
}
