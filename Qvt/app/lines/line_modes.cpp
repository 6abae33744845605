// The record maintenance's line modes: the document's lines are edited by a
// PosLineEditor over the position mask's line buffer, with the maintenance answering its
// hooks, messages and bookings; the maintenance's mode follows the editor's.
#include <algorithm>
#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/lines/maintenance_lines.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/lines/line_groups.h"
#include "Qvt/app/lines/verw_lines.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/script_seams.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "platform/base/hook_registry.h"

namespace {

struct PosLineWindowOpenerHook {
  using Value = PosLineWindowOpener;
  static constexpr char kName[] = "qvt.pos_line_window_opener";
};

PosLineWindowOpener CurrentOpener() { return platform::ProgramHooks().Get<PosLineWindowOpenerHook>(); }

}  // namespace

PosLineWindow::~PosLineWindow() = default;

PosLineWindowOpener SetPosLineWindowOpener(PosLineWindowOpener opener) {
  return platform::ProgramHooks().Install<PosLineWindowOpenerHook>(std::move(opener));
}

void MaintenanceLines::ClearLineRows() {
  if (positionsWindow_ == nullptr) return;
  PosLineSnapshot empty;
  empty.rows.resize(poslines::kRowCount);
  empty.looks.resize(poslines::kRowCount);
  empty.mode = verw_.State().Mode();
  // The header groups show the cleared head (its totals are gone with the lines).
  VerwLines host(verw_);
  empty.head = host.HeadItems();
  empty.headLooks = host.HeadLooks();
  positionsWindow_->view->Publish(std::move(empty));
}

PosLineEditor* MaintenanceLines::LineEditor() const { return lines_ != nullptr ? lines_->editor.get() : nullptr; }

void MaintenanceLines::EnterLineItems() {
  auto lines = std::make_shared<VerwLines>(verw_);
  lines->buffer = MaskLineBuffer::Of(verw_);
  if (lines->buffer == nullptr) {
    verw_.Documents().FinishDocument(verwcmd::kOk);
    return;
  }
  PosLineFields shownFields;
  PosLineLayout layout = BuildPosLineLayout(verw_, &shownFields);
  PosLineParameters parameters;
  parameters.lineFields = lines->buffer->LineFields();
  parameters.hasTextGroup = layout.hasTextGroup;
  if (std::vector<bool> multiLine = lines->buffer->MultiLineText(); !multiLine.empty())
    parameters.multiLineText = std::move(multiLine);
  parameters.textCount = verw_.Documents().DocParameter("pantextanz");
  parameters.nabere = verw_.Documents().DocParameter("panabere");
  parameters.setLoad = verw_.Documents().DocParameter("pasetload") != 0;
  parameters.posCount = verw_.Documents().DocParameter("paposcount") != 0;
  parameters.refuseFree = verw_.Documents().DocParameter("pafasperren") != 0;
  parameters.firstPage = verw_.Documents().DocParameter("palcfirst");
  parameters.furtherPages = verw_.Documents().DocParameter("palcsecond");
  parameters.checkLines = verw_.Documents().DocParameter("papruefen") != 0;
  if (DField* sort = verw_.Parameters().DocumentParameter("pasortfields"); sort != nullptr) parameters.sortFields = sort->GetData();
  lines->editor = std::make_unique<PosLineEditor>(*lines->buffer, *lines, parameters);
  lines_ = lines;
  if (positionsWindow_ == nullptr) {
    positionsWindow_ = std::make_shared<VerwLineWindow>();
    if (PosLineWindowOpener opener = CurrentOpener()) {
      layout.groups = CopyPosLineGroups(verw_, layout, shownFields);
      positionsWindow_->window = opener(verw_, layout, positionsWindow_->view);
    }
  }
  lines->editor->UseView(positionsWindow_->view);
  BuildKeyLists(parameters.sortFields);
  keysMode_ = verwmode::kLines;
  if (MaintenanceWindow* window = verw_.Window()) window->SetFKeys(lineKeys_);
  // The head stays as it was keyed while its lines are edited; closing the document
  // unlocks it again.
  verw_.Pages().EnableControls(true, nullptr);
  lines->editor->EnterLineItems();
  verw_.State().SetMode(verwmode::kLines);
  lines->ShowVariables();
  if (positionsWindow_->window != nullptr) positionsWindow_->window->Activate();
}

void MaintenanceLines::BuildKeyLists(const std::string& sortFields) {
  lineKeys_.clear();
  lineMenuKeys_.clear();
  // The script may label the special functions (and change others) before the lists are
  // made from the labels.
  verw_.RunHook(verwlines::kHookSetFunctionKeys);
  CommandKeys lineKeys;
  lineKeys.Add(verwcmd::kInfoList);
  lineKeys.Add(verwcmd::kMaintainKeyFile);
  if (verw_.AppKind() != verwkind::kPlain) {
    for (int command : {poslines::kInsertKey, verwcmd::kDelete, poslines::kLineMenu, verwcmd::kOk}) lineKeys.Add(command);
    if (verw_.JobFields().JobField(verwlines::kTextKeyField) != nullptr) lineKeys.Add(verwlines::kMaintainTextFile);
    QVTMask* articles = verw_.Files().RoleMask(verwlines::kRoleArticles);
    if (articles != nullptr && articles->IsOpenFile() && articles->KeyFields().KeyCount() > 1)
      lineKeys.Add(verwlines::kMaintainArticles);
  }
  lineKeys_ = lineKeys.Commands();
  CommandKeys menuKeys;
  menuKeys.Add(poslines::kPlaceholderSearch);
  for (int command : {poslines::kSpecial1, poslines::kSpecial2, poslines::kSpecial3})
    if (!CommandLabel(command).empty()) menuKeys.Add(command);
  if (verw_.AppKind() == verwkind::kDocuments) {
    QVTMask* articles = verw_.Files().RoleMask(verwlines::kRoleArticles);
    if (verw_.JobFields().JobField(verwlines::kFieldReserved) != nullptr) {
      menuKeys.Add(poslines::kReservedFunction);
    } else if (articles == nullptr || !articles->Lines().IsValid()) {
      menuKeys.Add(poslines::kCompress);
      menuKeys.Add(poslines::kCollect);
      if (!sortFields.empty()) menuKeys.Add(poslines::kSort);
    }
  }
  lineMenuKeys_ = menuKeys.Commands();
}

void MaintenanceLines::ShowModeKeys(std::int32_t mode) {
  if (mode == keysMode_) return;
  const std::int32_t before = keysMode_;
  keysMode_ = mode;
  MaintenanceWindow* window = verw_.Window();
  if (window == nullptr) return;
  // The bar shows what the mode takes: a line's fields only OK, a text line no
  // function key (F11 takes its text back).
  switch (mode) {
    case verwmode::kLineMenu:
      window->SetFKeys(lineMenuKeys_);
      break;
    case verwmode::kLineField:
      window->SetFKeys({verwcmd::kOk});
      break;
    case verwmode::kTextLine:
      window->SetFKeys({});
      break;
    case verwmode::kPlaceholders:
      window->SetFKeys(lineKeys_);
      break;
    case verwmode::kLines:
      if (before == verwmode::kLineMenu || before == verwmode::kPlaceholders || before == verwmode::kLineField ||
          before == verwmode::kTextLine)
        window->SetFKeys(lineKeys_);
      break;
    default:
      break;
  }
}

void MaintenanceLines::GoToLine(int line) {
  if (lines_ != nullptr) lines_->editor->GoToLine(std::clamp(line, 1, lines_->buffer->Count() + 1));
}

void MaintenanceLines::CloseWindow() { positionsWindow_.reset(); }

void MaintenanceLines::ActivateLineWindow() {
  if (lines_ == nullptr || positionsWindow_ == nullptr || positionsWindow_->window == nullptr) return;
  positionsWindow_->window->Activate();
}

void MaintenanceLines::TakeLineText(const CString& text) {
  if (lines_ == nullptr) return;
  const std::int32_t mode = lines_->editor->Mode();
  // Only a field being keyed takes the editor's text; a text that arrives after the
  // line was left is dropped.
  if (mode == verwmode::kLines || mode == verwmode::kLineField || mode == verwmode::kTextLine)
    lines_->editor->SetFieldText(std::string(text.c_str()));
}

void MaintenanceLines::PostChosenLineRecord(int type, std::int64_t link) {
  verw_.Links().PostRequest(kRequestRunAlways, type, 0, static_cast<std::intptr_t>(link));
}

void MaintenanceLines::OnLineRequest(int type, int a, std::intptr_t data) {
  if (lines_ == nullptr) return;
  std::shared_ptr<VerwLines> lines = lines_;
  const bool lineMode = lines->editor->Mode() == verwmode::kLines;
  if (type == verwreq::kCurrentLine && lineMode) {
    GoToLine(a);
  } else if (type == verwreq::kLineArticleChosen && lineMode) {
    lines->TakeChosenArticle(static_cast<std::int64_t>(data));
  } else if (type == verwreq::kLineTextChosen && lineMode) {
    lines->TakeChosenText(static_cast<std::int64_t>(data));
  } else if (type == verwreq::kLineSecondChosen && lineMode) {
    lines->TakeChosenSecondLine(a != 0 ? std::optional<std::int64_t>(static_cast<std::int64_t>(data)) : std::nullopt);
  } else if (type == verwreq::kEditLineField && lines->editor->Mode() == verwmode::kLineField) {
    lines->editor->GoToField(static_cast<std::size_t>(data));
  }
  lines->Follow(1);
}

namespace {

// Commands of the line modes that reach the maintenance without an editor (none opened).
int WithoutLines(QVTVerw& verw, int command) {
  if (command == verwcmd::kEscape) {
    verw.RestartEntry(verw.AppKind(), verw.State().Function());
    return 1;
  }
  return -1;
}

}  // namespace

int MaintenanceLines::OnLineCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(verw_, command); answer >= 0) return answer;
    verw_.Refuse();
    return 1;
  }
  if (command == verwcmd::kInfoList && verw_.State().Mode() == verwmode::kLines && verw_.AppKind() != verwkind::kPlain) {
    std::shared_ptr<VerwLines> lines = lines_;
    if (!lines->ChooseArticle()) lines->editor->EnterLineMode();
    // The list gave the activation back to the mask window it ran over; the typing goes
    // on in the line being keyed.
    ActivateLineWindow();
    return lines->Follow(1);
  }
  if (command == verwlines::kMaintainTextFile || command == verwlines::kMaintainArticles || command == verwcmd::kMaintainKeyFile) {
    std::shared_ptr<VerwLines> lines = lines_;
    if (verw_.State().Mode() != verwmode::kLines || !lines->MaintainTable(command)) verw_.Refuse();
    lines->editor->EnterLineMode();
    return lines->Follow(1);
  }
  if (command == verwcmd::kInfoList) {
    verw_.Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnLineCommand(command));
}

int MaintenanceLines::OnLineFieldCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(verw_, command); answer >= 0) return answer;
    verw_.Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnLineFieldCommand(command));
}

int MaintenanceLines::OnTextLineCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(verw_, command); answer >= 0) return answer;
    verw_.Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnTextLineCommand(command));
}

int MaintenanceLines::OnLineMenuCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(verw_, command); answer >= 0) return answer;
    verw_.Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnLineMenuCommand(command));
}

int MaintenanceLines::OnPlaceholderCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(verw_, command); answer >= 0) return answer;
    verw_.Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnPlaceholderCommand(command));
}

void MaintenanceLines::EndLineMenu(int /*command*/) {
  if (verw_.State().Mode() == verwmode::kLineMenu) verw_.State().SetMode(verwmode::kLines);
}

void MaintenanceLines::InsertTextLines(const CString& text) {
  if (lines_ == nullptr) return;
  std::shared_ptr<VerwLines> lines = lines_;
  lines->Follow(lines->editor->PasteLines(std::string(text.c_str())) ? 1 : 0);
}
