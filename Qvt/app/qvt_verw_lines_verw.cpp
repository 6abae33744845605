// The record maintenance's line modes: the document's lines are edited by a
// PosLineEditor over the position mask's line buffer, with the maintenance answering its
// hooks, messages and bookings; the maintenance's mode follows the editor's.
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw_lines_groups.h"
#include "Qvt/app/qvt_verw_lines_internal.h"
#include "Qvt/app/qvt_verw_lines_layout.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

// Sets up the editing of a document's lines and passes keys, texts and requests on to it.
// EnterLineItems builds a VerwLines with buffer and editor, stores it in lines_, and opens the
// line window or takes the one already there. From then on the handlers turn to lines_: without it
// they restart on Escape, refuse or do nothing; with it they call the editor and end in Follow,
// which gets the editor's answer. The window opener is shared by the whole program and is
// therefore read and swapped under a mutex.
std::mutex openerMutex;
PosLineWindowOpener windowOpener;  // guarded by openerMutex

// Returns a copy, so the lock is released before the opener runs; an opener may then set another
// one without blocking on the mutex.
PosLineWindowOpener CurrentOpener() {
  std::lock_guard hold(openerMutex);
  return windowOpener;
}

}  // namespace

PosLineWindow::~PosLineWindow() = default;

// After the swap the parameter holds the former opener, which goes back to the caller so that it
// can be restored later.
PosLineWindowOpener SetPosLineWindowOpener(PosLineWindowOpener opener) {
  std::lock_guard hold(openerMutex);
  std::swap(windowOpener, opener);
  return opener;
}

// Publishes a snapshot with kRowCount fresh rows and looks, so the view shows blank rows instead
// of the lines of the record read before. AfterRead calls this once it has cleared the position
// buffer. Without a line window there is nothing to blank.
void QVTVerw::ClearLineRows() {
  if (positionsWindow_ == nullptr) return;
  PosLineSnapshot empty;
  empty.rows.resize(poslines::kRowCount);
  empty.looks.resize(poslines::kRowCount);
  empty.mode = GetAppMode();
  // The header groups show the cleared head (its totals are gone with the lines).
  VerwLines host(*this);
  empty.head = host.HeadItems();
  empty.headLooks = host.HeadLooks();
  positionsWindow_->view->Publish(std::move(empty));
}

// lines_ is assigned only after its editor exists, so the handlers below test lines_ alone before
// they use the editor.
PosLineEditor* QVTVerw::LineEditor() const { return lines_ != nullptr ? lines_->editor.get() : nullptr; }

// Starts the line editing afresh on each call: new buffer, parameters and editor, while a line
// window from an earlier call is kept.
void QVTVerw::EnterLineItems() {
  auto lines = std::make_shared<VerwLines>(*this);
  lines->buffer = MaskLineBuffer::Of(*this);
  // Without a line buffer there are no lines to key, so the document is finished as if with OK;
  // lines_ has not been touched yet.
  if (lines->buffer == nullptr) {
    FinishDocument(verwcmd::kOk);
    return;
  }
  // Filled while the layout is built and needed again below, when the groups are copied for the
  // opener.
  PosLineFields shownFields;
  PosLineLayout layout = BuildPosLineLayout(*this, &shownFields);
  PosLineParameters parameters;
  parameters.lineFields = lines->buffer->LineFields();
  parameters.hasTextGroup = layout.hasTextGroup;
  parameters.textCount = DocParameter("pantextanz");
  parameters.nabere = DocParameter("panabere");
  parameters.setLoad = DocParameter("pasetload") != 0;
  parameters.posCount = DocParameter("paposcount") != 0;
  parameters.refuseFree = DocParameter("pafasperren") != 0;
  parameters.firstPage = DocParameter("palcfirst");
  parameters.furtherPages = DocParameter("palcsecond");
  parameters.checkLines = DocParameter("papruefen") != 0;
  // The sort fields are a text, so they are read from the parameter's field and not as a number
  // through DocParameter; a missing parameter leaves the default.
  if (DField* sort = DocumentParameter("pasortfields"); sort != nullptr) parameters.sortFields = sort->GetData();
  lines->editor = std::make_unique<PosLineEditor>(*lines->buffer, *lines, parameters);
  lines_ = lines;
  // Only the first entry creates the window and hands it the layout; later entries just connect
  // their new editor to the same view.
  if (positionsWindow_ == nullptr) {
    positionsWindow_ = std::make_shared<VerwLineWindow>();
    // With no opener set, window stays null and the lines are edited without one; hence the test
    // before each Activate.
    if (PosLineWindowOpener opener = CurrentOpener()) {
      layout.groups = CopyPosLineGroups(*this, layout, shownFields);
      positionsWindow_->window = opener(*this, layout, positionsWindow_->view);
    }
  }
  lines->editor->UseView(positionsWindow_->view);
  // The key list outlives one entry, so it is emptied first. A plain application ends up with just
  // the two commands added next; the others also get insert, delete, menu and OK, and the two
  // table commands where their field or mask allows.
  lineKeys_.Clear();
  lineKeys_.Add(verwcmd::kInfoList);
  lineKeys_.Add(verwcmd::kMaintainKeyFile);
  if (AppKind() != verwkind::kPlain) {
    for (int command : {poslines::kInsertKey, verwcmd::kDelete, poslines::kLineMenu, verwcmd::kOk}) lineKeys_.Add(command);
    if (JobField(verwlines::kTextKeyField) != nullptr) lineKeys_.Add(verwlines::kMaintainTextFile);
    QVTMask* articles = RoleMask(verwlines::kRoleArticles);
    // The article table's maintenance is offered only when its file is open and has at least two
    // keys.
    if (articles != nullptr && articles->IsOpenFile() && articles->KeyFields().KeyCount() > 1)
      lineKeys_.Add(verwlines::kMaintainArticles);
  }
  if (MaintenanceWindow* window = Window()) window->SetFKeys(lineKeys_.Commands());
  // The head stays as it was keyed while its lines are edited; closing the document
  // unlocks it again.
  EnableControls(true, nullptr);
  // The editor goes into its line state before the maintenance changes its own mode, because from
  // then on OnFunctionKey sends the keys to OnLineCommand.
  lines->editor->EnterLineItems();
  SetAppMode(verwmode::kLines);
  lines->ShowVariables();
  if (positionsWindow_->window != nullptr) positionsWindow_->window->Activate();
}

// Takes the text of the field being keyed, as Serve hands it over on the worker.
void QVTVerw::TakeLineText(const CString& text) {
  if (lines_ == nullptr) return;
  const std::int32_t mode = lines_->editor->Mode();
  // Only a field being keyed takes the editor's text; a text that arrives after the
  // line was left is dropped.
  if (mode == verwmode::kLines || mode == verwmode::kLineField || mode == verwmode::kTextLine)
    lines_->editor->SetFieldText(std::string(text.c_str()));
}

// Sends the chosen record to the worker as a request; Serve passes it to OnLineRequest, where the
// link is cast back from the data value.
void QVTVerw::PostChosenLineRecord(int type, std::int64_t link) {
  PostRequest(kRequestRunAlways, type, 0, static_cast<std::intptr_t>(link));
}

// Carries out a request only if the editor is still in the mode it was meant for, since the mode
// may have changed while it was queued. A request that no longer fits changes nothing, but Follow
// still runs.
void QVTVerw::OnLineRequest(int type, int a, std::intptr_t data) {
  if (lines_ == nullptr) return;
  std::shared_ptr<VerwLines> lines = lines_;
  const bool lineMode = lines->editor->Mode() == verwmode::kLines;
  if (type == verwreq::kCurrentLine && lineMode) {
    // Keeps the line between 1 and the place behind the last line: with 5 lines, 0 becomes 1, 6
    // stays and 9 becomes 6.
    lines->editor->GoToLine(std::min(std::max(a, 1), lines->buffer->Count() + 1));
  } else if (type == verwreq::kLineArticleChosen && lineMode) {
    lines->TakeChosenArticle(static_cast<std::int64_t>(data));
  } else if (type == verwreq::kLineTextChosen && lineMode) {
    lines->TakeChosenText(static_cast<std::int64_t>(data));
  } else if (type == verwreq::kLineSecondChosen && lineMode) {
    // Here a says whether a record was chosen at all, so no link value has to stand for "none".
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
    verw.RestartEntry(verw.AppKind(), verw.FunctionNumber());
    return 1;
  }
  // Tells the caller that the command was not handled; it tests for 0 or more, then refuses and
  // still reports the key as used.
  return -1;
}

}  // namespace

// Handles the list and table commands itself and leaves the rest to the editor. The order of the
// tests matters: the info list is served first where it is allowed, so the later test catches it
// in the remaining cases.
int QVTVerw::OnLineCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(*this, command); answer >= 0) return answer;
    Refuse();
    return 1;
  }
  if (command == verwcmd::kInfoList && GetAppMode() == verwmode::kLines && AppKind() != verwkind::kPlain) {
    // The local shared pointer keeps buffer and editor alive until the call returns, even if
    // lines_ is reset or replaced on the way.
    std::shared_ptr<VerwLines> lines = lines_;
    // When no article was taken, the editor is put back into the line explicitly.
    if (!lines->ChooseArticle()) lines->editor->EnterLineMode();
    // The list gave the activation back to the mask window it ran over; the typing goes
    // on in the line being keyed.
    if (positionsWindow_ != nullptr && positionsWindow_->window != nullptr) positionsWindow_->window->Activate();
    return lines->Follow(1);
  }
  if (command == verwlines::kMaintainTextFile || command == verwlines::kMaintainArticles || command == verwcmd::kMaintainKeyFile) {
    std::shared_ptr<VerwLines> lines = lines_;
    if (GetAppMode() != verwmode::kLines || !lines->MaintainTable(command)) Refuse();
    // Runs after a refusal as well, so the typing goes on in the line in either case.
    lines->editor->EnterLineMode();
    return lines->Follow(1);
  }
  if (command == verwcmd::kInfoList) {
    Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnLineCommand(command));
}

// Serves the mode in which a single field of a line is keyed; the table and list commands get no
// special treatment here, the editor decides on them.
int QVTVerw::OnLineFieldCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(*this, command); answer >= 0) return answer;
    Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnLineFieldCommand(command));
}

int QVTVerw::OnTextLineCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(*this, command); answer >= 0) return answer;
    Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnTextLineCommand(command));
}

int QVTVerw::OnLineMenuCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(*this, command); answer >= 0) return answer;
    Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnLineMenuCommand(command));
}

// Reached through OnFunctionKey in the placeholder mode. Leaving out the test of lines_ would
// dereference null when the mode is set but no editing was started.
int QVTVerw::OnPlaceholderCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(*this, command); answer >= 0) return answer;
    Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnPlaceholderCommand(command));
}

// Pastes text as lines; the editor's yes or no becomes the 1 or 0 that Follow expects. Text that
// arrives while no lines are edited is dropped.
void QVTVerw::InsertTextLines(const CString& text) {
  if (lines_ == nullptr) return;
  std::shared_ptr<VerwLines> lines = lines_;
  lines->Follow(lines->editor->PasteLines(std::string(text.c_str())) ? 1 : 0);
}
