// The field commands the entry modes share and the page check before storing: the focus
// moves through the application's field navigation; the check fills empty date fields
// with the working date and runs the items' plausibility checks.
#include "Qvt/app/maintenance/records/entry_fields.h"

#include <vector>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/shell_commands.h"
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
    case shellcmd::kEscape:
    case shellcmd::kLines:
    case 158:
    case shellcmd::kPrint:
    case shellcmd::kOk:
    case 167:
    case 178:
    case shellcmd::kPrintPreview:
      return true;
    default:
      return false;
  }
}

// Used for every kind of application but documents, and the two lists differ: Store ends entry
// here but not for a document, Ok ends a document's entry but not this one.
bool EndsEntry(int command) {
  switch (command) {
    case shellcmd::kStore:
    case shellcmd::kLines:
    case shellcmd::kPrint:
    case shellcmd::kFunctions:
    case shellcmd::kPrintPreview:
      return true;
    default:
      return false;
  }
}

// Lines is absent because OnCommand handles it earlier with a check of its own. Escape is absent
// too, so it reaches the mode's handler without a check.
bool IsCheckedCommand(int command) {
  switch (command) {
    case shellcmd::kStore:
    case 158:
    case shellcmd::kPrint:
    case shellcmd::kOk:
    case 167:
    case 178:
    case shellcmd::kFunctions:
    case shellcmd::kPrintPreview:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool EntryFields::Navigate(int command) {
  FieldControl* focus = context_.FocusControl();
  switch (command) {
    case shellcmd::kTab:
      // The typed text is stored before the focus moves on, while focus still names the control
      // being left.
      pages_.StoreControl(focus, command);
      if (pages_.NextEditField(focus, command) == nullptr) context_.Refuse();
      return true;
    case shellcmd::kBackTab:
      if (pages_.PrevEditField(focus) == nullptr) context_.Refuse();
      return true;
    case shellcmd::kPageUp:
    case shellcmd::kPageDown: {
      // Page 0 means there is no page in that direction; the command is refused but still counts
      // as taken.
      const int page = pages_.Find(command, pages_.Current());
      if (page == 0) {
        context_.Refuse();
        return true;
      }
      context_.ShowPage(page);
      // ShowPage does nothing when the window is gone, so the page is then switched directly.
      // Either way the page is current before its function keys are set up and a field on it is
      // focused.
      if (pages_.Current() != page) pages_.Show(page);
      pageIndex_ = page;
      context_.FkeyInit(page);
      if (pages_.FirstEditField(page) == nullptr) pages_.LastEditField(page);
      return true;
    }
    default:
      return false;
  }
}

int EntryFields::OnCommand(int command) {
  // Navigation commands end here even when refused, so the cases below never see Tab, back-Tab or
  // the page commands.
  if (Navigate(command)) return 1;
  FieldControl* focus = context_.FocusControl();
  auto* item = pages_.ControlItem(focus);
  switch (command) {
    case kCommandInsertLine:
    case kCommandDeleteLine:
      if (item != nullptr && pages_.IsUniformTextRun(item)) {
        if (command == kCommandInsertLine)
          pages_.InsertFieldLine(item);
        else
          pages_.DeleteFieldLine(item);
      }
      return 1;
    case shellcmd::kEnter: {
      // Stays 0 unless the bound control reports a failure. The check runs before StoreControl, so
      // a value that fails it is not stored and the focus stays where it is.
      int check = 0;
      CString text;
      pages_.OnControl(focus, [&](FieldControl& bound) {
        check = bound.PlCheck();
        if (check != 0) text = bound.PlText();
      });
      if (check != 0) {
        context_.ShowNumbered(kMessagePlausibility, text);
        return 1;
      }
      pages_.StoreControl(focus, command);
      if (pages_.NextEditField(focus, command) != nullptr) return 1;
      // Enter tries the next field, then the next page; only when both are used up are all pages
      // checked.
      if (pages_.Find(shellcmd::kPageDown, pages_.Current()) != 0) {
        Navigate(shellcmd::kPageDown);  // an earlier page: on to the next one
        return 1;
      }
      if (CheckPages(0, command) != 0) return 0;
      context_.Refuse();
      return 1;
    }
    case shellcmd::kLines:
      // Lines needs an open, extended file under the current field, otherwise it is refused. Only
      // the page shown is checked, and 0 lets the mode's handler carry on once it passed.
      if (QVTMask* current = context_.CurrentMask();
          current != nullptr && current->IsOpenFile() && current->IsExtendedFile())
        return CheckPages(pages_.Current(), command) != 0 ? 0 : (context_.Refuse(), 1);
      context_.Refuse();
      return 1;
    case kCommandRecalculate:
      // The controls are updated after the calculation so that they show its results.
      if (QVTMask* current = context_.CurrentMask()) context_.Recalc(current);
      pages_.UpdateControls(true);
      return 1;
    default:
      break;
  }
  if (!IsCheckedCommand(command)) return 0;
  // Ok checks just the current page, except when a document is being closed; the other commands
  // check all of them. On page 2 of 3, Ok checks page 2 and Store checks pages 1 to 3.
  const int page = command == shellcmd::kOk && context_.GetAppMode() != verwmode::kDocumentClose ? pages_.Current() : 0;
  if (CheckPages(page, command) != 0) return 0;
  context_.Refuse();
  return 1;
}

// Passing every check is not enough for a 1: the command must also be one that ends entry for this
// kind of application. The first failing item stops the run, but dates filled in before it stay
// filled.
int EntryFields::CheckPages(int page, int command) {
  // Calculated before the checks, so that they judge current values.
  if (QVTMask* current = context_.CurrentMask(); current != nullptr && current->IsOpenFile()) context_.Recalc(current);
  const int first = page != 0 ? page : 1;
  const int last = page != 0 ? page : pages_.Count();
  for (int at = first; at <= last; ++at) {
    CPrintGroup* group = pages_.Page(at);
    if (group == nullptr) continue;
    for (const auto& held : group->GetItemList()) {
      CPrintControl* edit = pages_.AsEditItem(held.get());
      // Items that are not edit items or have no control bound to them are neither filled nor
      // checked.
      if (edit == nullptr || edit->Link().GetBoundControl() == nullptr) continue;
      DBFieldBase* field = edit->Binding().GetLinkedField();
      // Only an empty date takes the working date: a date the user entered stays.
      if (auto* date = dynamic_cast<DField*>(field);
          date != nullptr && date->GetTy() == kTypeWorkingDate && date->GetData() != nullptr && date->IsEmpty()) {
        // One byte beyond the field's length keeps the text terminated: a length of 8 gives a
        // buffer of 9 zeros.
        std::vector<char> text(static_cast<std::size_t>(date->GetLa()) + 1, '\0');
        leftbound(text.data(), ExportedTextOf(da).c_str(), date->GetLa());
        date->Copy(text.data());
        // The field was changed behind its control, which has to be refreshed to show the date.
        // This comes before the item's check, which would otherwise meet the empty date.
        pages_.OnControl(edit->Link().GetBoundControl(), [](FieldControl& bound) { bound.Refresh(true); });
      }
      if (edit->PlCheck() == 0) continue;
      context_.ShowNumbered(kMessagePlausibility, edit->GetPlText());
      pages_.PrevEditFieldFrom(at, edit);
      return 0;
    }
  }
  // All items passed from here on. A command that does not end entry sends the focus to the first
  // field of page 1 in a document, and to the last field of the last page elsewhere.
  if (context_.AppKind() == verwkind::kDocuments) {
    if (EndsDocumentEntry(command)) return 1;
    pages_.FirstEditField(1);
    return 0;
  }
  if (EndsEntry(command)) return 1;
  pages_.LastEditField(pages_.Count());
  return 0;
}
