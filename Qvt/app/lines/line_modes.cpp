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
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "platform/base/hook_registry.h"

namespace {

// Ties the opener's type to its name in the program's hook registry; installing and reading both
// go through this struct, so they meet at the same entry.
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

// Needs only the window, not an editor, so it also clears lines that ShowStoredLines put there.
// Rows and looks get the same count, which keeps look i beside row i.
void MaintenanceLines::ClearLineRows() {
  if (positionsWindow_ == nullptr) return;
  PosLineSnapshot empty;
  empty.rows.resize(poslines::kRowCount);
  empty.looks.resize(poslines::kRowCount);
  empty.mode = context_.GetAppMode();
  // The header groups show the cleared head (its totals are gone with the lines).
  VerwLines host(context_, *this);
  empty.head = host.HeadItems();
  empty.headLooks = host.HeadLooks();
  positionsWindow_->view->Publish(std::move(empty));
}

// The pointer is borrowed: it is good only while lines_ holds the same VerwLines. Null when no
// lines are being edited.
PosLineEditor* MaintenanceLines::LineEditor() const { return lines_ != nullptr ? lines_->editor.get() : nullptr; }

// Sets up the line modes in a fixed order: buffer, layout and parameters, then the editor, the
// window with its view, the key lists, and last the editor's start and the maintenance's mode.
void MaintenanceLines::EnterLineItems() {
  auto lines = std::make_shared<VerwLines>(context_, *this);
  lines->buffer = context_.MakeLineBuffer();
  // Without a line buffer there is nothing to edit: the maintenance is told that the lines were
  // left with OK, and neither lines_ nor the window is touched.
  if (lines->buffer == nullptr) {
    context_.LinesLeft(shellcmd::kOk);
    return;
  }
  PosLineFields shownFields;
  PosLineLayout layout = context_.LineLayout(&shownFields);
  PosLineParameters parameters;
  parameters.lineFields = lines->buffer->LineFields();
  parameters.hasTextGroup = layout.hasTextGroup;
  // An empty answer leaves the parameter at its default.
  if (std::vector<bool> multiLine = lines->buffer->MultiLineText(); !multiLine.empty())
    parameters.multiLineText = std::move(multiLine);
  parameters.textCount = context_.DocParameter("pantextanz");
  parameters.nabere = context_.DocParameter("panabere");
  parameters.setLoad = context_.DocParameter("pasetload") != 0;
  parameters.posCount = context_.DocParameter("paposcount") != 0;
  parameters.refuseFree = context_.DocParameter("pafasperren") != 0;
  parameters.firstPage = context_.DocParameter("palcfirst");
  parameters.furtherPages = context_.DocParameter("palcsecond");
  parameters.checkLines = context_.DocParameter("papruefen") != 0;
  parameters.searchLines = context_.DocParameter("papossuche") != 0;
  if (DField* sort = context_.DocumentParameter("pasortfields"); sort != nullptr) parameters.sortFields = sort->GetData();
  // The editor works on the buffer and calls back into the VerwLines that owns both, so these must
  // live as long as it does.
  lines->editor = std::make_unique<PosLineEditor>(*lines->buffer, *lines, parameters);
  lines_ = lines;
  // layout is moved away here, which is why hasTextGroup was read before. A window that
  // ShowStoredLines opened earlier stays, and the editor takes over its view.
  OpenWindow(std::move(layout), shownFields);
  lines->editor->UseView(positionsWindow_->view);
  BuildKeyLists(parameters.sortFields);
  // The keys are set directly below, so the mode is noted by hand; a following
  // ShowModeKeys(kLines) then finds nothing to change.
  keysMode_ = verwmode::kLines;
  if (MaintenanceWindow* window = context_.Window()) window->SetFKeys(lineKeys_);
  // The head stays as it was keyed while its lines are edited; closing the document
  // unlocks it again.
  pages_.EnableControls(true, nullptr);
  lines->editor->EnterLineItems();
  context_.SetAppMode(verwmode::kLines);
  lines->ShowVariables();
  // window is null when no opener is installed; the editor then runs with the view alone.
  if (positionsWindow_->window != nullptr) positionsWindow_->window->Activate();
}

// Does nothing when a window exists. The VerwLineWindow is made even without an opener, so callers
// can use its view afterwards in either case.
void MaintenanceLines::OpenWindow(PosLineLayout layout, const PosLineFields& shownFields) {
  if (positionsWindow_ != nullptr) return;
  positionsWindow_ = std::make_shared<VerwLineWindow>();
  if (PosLineWindowOpener opener = CurrentOpener()) {
    // The groups are copied only when an opener will get them, and before it is called, since it
    // receives the finished layout.
    layout.groups = context_.LineGroups(layout, shownFields);
    positionsWindow_->window = opener(windowContext_, layout, positionsWindow_->view);
  }
}

// Shows the lines with a host and an editor that live only for this call. lines_ stays null, so
// line commands are still answered as without an editor; what remains is the window. A document
// without lines opens none.
void MaintenanceLines::ShowStoredLines() {
  if (lines_ != nullptr) return;  // the lines are being edited
  VerwLines host(context_, *this);
  host.buffer = context_.MakeLineBuffer();
  if (host.buffer == nullptr || host.buffer->Count() == 0) return;
  PosLineFields shownFields;
  PosLineLayout layout = context_.LineLayout(&shownFields);
  PosLineParameters parameters;
  parameters.lineFields = host.buffer->LineFields();
  parameters.hasTextGroup = layout.hasTextGroup;
  OpenWindow(std::move(layout), shownFields);
  PosLineEditor shown(*host.buffer, host, parameters);
  shown.UseView(positionsWindow_->view);
  shown.ShowStored();
}

// Makes the lists that ShowModeKeys later switches between: lineKeys_ for the lines, lineMenuKeys_
// for the line menu.
void MaintenanceLines::BuildKeyLists(const std::string& sortFields) {
  lineKeys_.clear();
  lineMenuKeys_.clear();
  // The script may label the special functions (and change others) before the lists are
  // made from the labels.
  context_.RunHook(verwlines::kHookSetFunctionKeys);
  CommandKeys lineKeys;
  lineKeys.Add(shellcmd::kInfoList);
  lineKeys.Add(shellcmd::kMaintainKeyFile);
  if (context_.AppKind() != verwkind::kPlain) {
    for (int command : {poslines::kInsertKey, shellcmd::kDelete, poslines::kLineMenu, shellcmd::kOk}) lineKeys.Add(command);
    if (context_.JobField(verwlines::kTextKeyField) != nullptr) lineKeys.Add(verwlines::kMaintainTextFile);
    QVTMask* articles = context_.RoleMask(verwlines::kRoleArticles);
    // Maintaining articles is offered only when the article file is open and has more than one
    // key: a KeyCount of 1 leaves the command out, 2 adds it.
    if (articles != nullptr && articles->IsOpenFile() && articles->FieldFace().KeyFields().KeyCount() > 1)
      lineKeys.Add(verwlines::kMaintainArticles);
  }
  lineKeys_ = lineKeys.Commands();
  CommandKeys menuKeys;
  menuKeys.Add(poslines::kPlaceholderSearch);
  for (int command : {poslines::kSpecial1, poslines::kSpecial2, poslines::kSpecial3})
    if (!CommandLabel(command).empty()) menuKeys.Add(command);
  if (context_.AppKind() == verwkind::kDocuments) {
    QVTMask* articles = context_.RoleMask(verwlines::kRoleArticles);
    // A document with the reserved field gets that one function in place of compress, collect and
    // sort. Without the field those are offered only if there is no article mask or its Lines() is
    // not valid, and sort only if sort fields are named.
    if (context_.JobField(verwlines::kFieldReserved) != nullptr) {
      menuKeys.Add(poslines::kReservedFunction);
    } else if (articles == nullptr || !articles->Lines().IsValid()) {
      menuKeys.Add(poslines::kCompress);
      menuKeys.Add(poslines::kCollect);
      if (!sortFields.empty()) menuKeys.Add(poslines::kSort);
    }
  }
  lineMenuKeys_ = menuKeys.Commands();
}

// Called with a mode it already knows it does nothing. The mode is noted even while there is no
// window, so the next comparison starts from the right one.
void MaintenanceLines::ShowModeKeys(std::int32_t mode) {
  if (mode == keysMode_) return;
  const std::int32_t before = keysMode_;
  keysMode_ = mode;
  MaintenanceWindow* window = context_.Window();
  if (window == nullptr) return;
  // The bar shows what the mode takes: a line's fields only OK, a text line no
  // function key (F11 takes its text back).
  switch (mode) {
    case verwmode::kLineMenu:
      window->SetFKeys(lineMenuKeys_);
      break;
    case verwmode::kLineField:
      window->SetFKeys({shellcmd::kOk});
      break;
    case verwmode::kTextLine:
      window->SetFKeys({});
      break;
    case verwmode::kPlaceholders:
      window->SetFKeys(lineKeys_);
      break;
    case verwmode::kLines:
      // The line keys come back only from one of the four modes that may have changed the bar.
      // From kLineMenu to kLines the bar gets lineKeys_; coming from a mode outside these it is
      // left as it is.
      if (before == verwmode::kLineMenu || before == verwmode::kPlaceholders || before == verwmode::kLineField ||
          before == verwmode::kTextLine)
        window->SetFKeys(lineKeys_);
      break;
    default:
      break;
  }
}

void MaintenanceLines::GoToLine(int line) {
  // The highest target is the place after the last line. With 3 lines, 0 becomes 1 and 9 becomes
  // 4; with an empty buffer every number becomes 1.
  if (lines_ != nullptr) lines_->editor->GoToLine(std::clamp(line, 1, lines_->buffer->Count() + 1));
}

// Gives up this object's share of the window and its view; lines_ is not touched. The next
// OpenWindow makes a new one.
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
  context_.PostRequest(type, 0, static_cast<std::intptr_t>(link));
}

// The request carries only the number under which KeepText stored the text, not a pointer;
// TakeText exchanges the number for the text.
void MaintenanceLines::PostTextLines(const CString& text) { context_.PostRequest(verwreq::kTextLines, 0, KeepText(text)); }

void MaintenanceLines::PostLineText(const CString& text) { context_.PostRequest(verwreq::kLineText, 0, KeepText(text)); }

std::intptr_t MaintenanceLines::KeepText(const CString& text) {
  std::lock_guard hold(ownedMutex_);
  // The counter is raised before use and is not set back, so keys do not repeat: after 4 come 5
  // and 6, even if 5 has been taken already.
  const std::intptr_t key = ++lastTextKey_;
  owned_.emplace(key, std::make_unique<CString>(text));
  return key;
}

// Ownership passes to the caller and the entry goes, so a second call with the same key answers
// null, as an unknown key does.
std::unique_ptr<CString> MaintenanceLines::TakeText(std::intptr_t key) {
  std::lock_guard hold(ownedMutex_);
  auto found = owned_.find(key);
  if (found == owned_.end()) return nullptr;
  std::unique_ptr<CString> text = std::move(found->second);
  owned_.erase(found);
  return text;
}

// Keys already posted stay valid numbers without a text: a request that arrives later gets null
// from TakeText, not a newer text.
void MaintenanceLines::DropTexts() {
  std::lock_guard hold(ownedMutex_);
  owned_.clear();
}

int MaintenanceLines::OwnedTextCount() {
  std::lock_guard hold(ownedMutex_);
  return static_cast<int>(owned_.size());
}

void MaintenanceLines::OnLineRequest(int type, int a, std::intptr_t data) {
  if (lines_ == nullptr) return;
  // The extra share keeps the VerwLines alive to the end of the call, even if one of the steps
  // resets lines_. The command handlers below hold one for the same reason.
  std::shared_ptr<VerwLines> lines = lines_;
  // Choices and line numbers count only in line mode, a field index only in field mode. A request
  // that arrives in another mode changes nothing, yet still ends in Follow.
  const bool lineMode = lines->editor->Mode() == verwmode::kLines;
  if (type == verwreq::kCurrentLine && lineMode) {
    GoToLine(a);
  } else if (type == verwreq::kLineArticleChosen && lineMode) {
    lines->TakeChosenArticle(static_cast<std::int64_t>(data));
  } else if (type == verwreq::kLineTextChosen && lineMode) {
    lines->TakeChosenText(static_cast<std::int64_t>(data));
  } else if (type == verwreq::kLineSecondChosen && lineMode) {
    // a tells whether a record was chosen, so a link of 0 is not mistaken for none: a = 0 gives
    // nullopt, a = 1 with data 0 gives link 0.
    lines->TakeChosenSecondLine(a != 0 ? std::optional<std::int64_t>(static_cast<std::int64_t>(data)) : std::nullopt);
  } else if (type == verwreq::kEditLineField && lines->editor->Mode() == verwmode::kLineField) {
    lines->editor->GoToField(static_cast<std::size_t>(data));
  }
  lines->Follow(1);
}

namespace {

// Commands of the line modes that reach the maintenance without an editor (none opened).
int WithoutLines(LinesContext& context, int command) {
  if (command == shellcmd::kEscape) {
    context.RestartFunction();
    return 1;
  }
  return -1;
}

}  // namespace

// Info list and table maintenance are dealt with here because they leave the line for another list
// or file; what remains goes to the editor, for a plain maintenance after a filter.
int MaintenanceLines::OnLineCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(context_, command); answer >= 0) return answer;
    context_.Refuse();
    return 1;
  }
  if (command == shellcmd::kInfoList && context_.GetAppMode() == verwmode::kLines && context_.AppKind() != verwkind::kPlain) {
    std::shared_ptr<VerwLines> lines = lines_;
    // When ChooseArticle answers false the editor is put back into line mode, so that keying can
    // go on.
    if (!lines->ChooseArticle()) lines->editor->EnterLineMode();
    // The list gave the activation back to the mask window it ran over; the typing goes
    // on in the line being keyed.
    ActivateLineWindow();
    return lines->Follow(1);
  }
  // Stands before the plain maintenance's filter, since BuildKeyLists offers kMaintainKeyFile
  // there too. MaintainTable is asked only in line mode; after success and refusal alike the
  // editor returns to that mode.
  if (command == verwlines::kMaintainTextFile || command == verwlines::kMaintainArticles || command == shellcmd::kMaintainKeyFile) {
    std::shared_ptr<VerwLines> lines = lines_;
    if (context_.GetAppMode() != verwmode::kLines || !lines->MaintainTable(command)) context_.Refuse();
    lines->editor->EnterLineMode();
    return lines->Follow(1);
  }
  // Reached only outside line mode or in a plain maintenance, as the first branch took the other
  // case.
  if (command == shellcmd::kInfoList) {
    context_.Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  // A plain maintenance shows a record's lines without changing them: no line is keyed,
  // inserted or deleted, and there is no line menu.
  if (context_.AppKind() == verwkind::kPlain) {
    // Enter and Tab are refused first and then share the way back to line mode with the commands
    // that would change lines. Commands not named here, such as moving about, fall through to the
    // editor.
    switch (command) {
      case shellcmd::kEnter:
      case shellcmd::kTab:
        context_.Refuse();
        [[fallthrough]];
      case poslines::kInsert:
      case poslines::kInsertKey:
      case poslines::kRemove:
      case shellcmd::kDelete:
      case poslines::kLineMenu:
        lines->editor->EnterLineMode();
        return lines->Follow(1);
      default:
        break;
    }
  }
  return lines->Follow(lines->editor->OnLineCommand(command));
}

// The same frame serves the three handlers after it: without an editor only Escape has an effect
// and the rest is refused; otherwise the editor's answer passes through Follow.
int MaintenanceLines::OnLineFieldCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(context_, command); answer >= 0) return answer;
    context_.Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnLineFieldCommand(command));
}

int MaintenanceLines::OnTextLineCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(context_, command); answer >= 0) return answer;
    context_.Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnTextLineCommand(command));
}

int MaintenanceLines::OnLineMenuCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(context_, command); answer >= 0) return answer;
    context_.Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnLineMenuCommand(command));
}

int MaintenanceLines::OnPlaceholderCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(context_, command); answer >= 0) return answer;
    context_.Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnPlaceholderCommand(command));
}

void MaintenanceLines::EndLineMenu(int /*command*/) {
  // Only the menu mode is ended. If the chosen command has already switched the maintenance to
  // another mode, that one stays.
  if (context_.GetAppMode() == verwmode::kLineMenu) context_.SetAppMode(verwmode::kLines);
}

void MaintenanceLines::InsertTextLines(const CString& text) {
  if (lines_ == nullptr) return;
  std::shared_ptr<VerwLines> lines = lines_;
  // Follow gets 1 only if PasteLines answers true, otherwise 0.
  lines->Follow(lines->editor->PasteLines(std::string(text.c_str())) ? 1 : 0);
}
