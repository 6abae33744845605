// The record maintenance's line modes: the document's lines are edited by a
// PosLineEditor over the position mask's line buffer, with the maintenance answering its
// hooks, messages and bookings; the maintenance's mode follows the editor's.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_lines.h"
#include "Qvt/app/qvt_verw_lines_layout.h"
#include "Qvt/app/qvt_verw_lines_mask.h"
#include "Qvt/app/qvt_verw_lines_window.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

constexpr int kMaintainTextFile = 193;
constexpr int kMaintainArticles = 194;

std::mutex openerMutex;
PosLineWindowOpener windowOpener;  // guarded by openerMutex

PosLineWindowOpener CurrentOpener() {
  std::lock_guard hold(openerMutex);
  return windowOpener;
}

}  // namespace

PosLineWindow::~PosLineWindow() = default;

PosLineWindowOpener SetPosLineWindowOpener(PosLineWindowOpener opener) {
  std::lock_guard hold(openerMutex);
  std::swap(windowOpener, opener);
  return opener;
}

// The line window of a maintenance, opened once and kept while the maintenance lives;
// every editing of the lines publishes into its view.
struct VerwLineWindow {
  std::shared_ptr<PosLineView> view = std::make_shared<PosLineView>();
  std::unique_ptr<PosLineWindow> window;
};

// The maintenance as the line editing's host, and the editing's state.
struct VerwLines final : PosLineHost {
  explicit VerwLines(QVTVerw& owner) : verw(owner) {}

  int RunHook(int id) override { return verw.RunHook(id); }
  void Beep() override { verw.Refuse(); }
  void Message(int number, const std::string& argument) override { verw.ShowNumbered(number, CString(argument)); }
  // Articles are looked up by the copy rules of the article mask; without them a key is
  // not found.
  std::optional<PosLine> LookUpArticle(const std::string&) override { return std::nullopt; }
  bool IsFreeKey(const std::string& key) const override {
    DField* field = verw.JobField(poslines::kLineKeyField);
    if (field == nullptr) return false;
    field->Copy(key.c_str());
    return field->IsFree() != 0;
  }
  void BookLine(std::int32_t line, bool reverse) override { verw.BookLine(line, reverse); }
  void LeaveLines(int command) override { leaving = command; }

  // The editor's mode becomes the maintenance's; leaving the lines closes the document.
  int Follow(int answer) {
    if (leaving != 0) {
      const int command = leaving;
      leaving = 0;
      verw.SetAppMode(verwmode::kDocument);
      if (verw.positionsWindow_ != nullptr && verw.positionsWindow_->window != nullptr)
        verw.positionsWindow_->window->Deactivate();
      // The maintenance may drop this object while the document closes.
      std::shared_ptr<VerwLines> keep = verw.lines_;
      verw.lines_.reset();
      verw.FinishDocument(command);
      return answer;
    }
    verw.SetAppMode(editor->Mode());
    ShowVariables();
    return answer;
  }

  // The position system variables of the current line for scripts and the mask.
  void ShowVariables() {
    const PosLineVariables& variables = editor->Variables();
    Set("__poszeile", variables.line);
    Set("__posnpos", variables.count);
    Set("__posmax", variables.maxLines);
    // Without lines per printed page the page is left as it was.
    if (editor->Parameters().firstPage > 0) Set("__posseite", variables.page);
  }
  void Set(const char* symbol, std::int32_t value) {
    std::int32_t place = 0;
    std::int32_t index = 0;
    if (DField* field = verw.FindAppSymbol(symbol, 0, &place, &index); field != nullptr)
      field->Copy(std::to_string(value).c_str());
  }

  QVTVerw& verw;
  std::unique_ptr<MaskLineBuffer> buffer;
  std::unique_ptr<PosLineEditor> editor;
  int leaving = 0;
};

PosLineEditor* QVTVerw::LineEditor() const { return lines_ != nullptr ? lines_->editor.get() : nullptr; }

void QVTVerw::EnterLineItems() {
  auto lines = std::make_shared<VerwLines>(*this);
  lines->buffer = MaskLineBuffer::Of(*this);
  if (lines->buffer == nullptr) {
    FinishDocument(verwcmd::kOk);
    return;
  }
  const PosLineLayout layout = BuildPosLineLayout(*this);
  PosLineParameters parameters;
  parameters.lineFields = lines->buffer->LineFields();
  parameters.hasTextGroup = layout.hasTextGroup;
  parameters.textCount = DocParameter("pantextanz");
  parameters.refuseFree = DocParameter("pafasperren") != 0;
  parameters.firstPage = DocParameter("palcfirst");
  parameters.furtherPages = DocParameter("palcsecond");
  parameters.checkLines = DocParameter("papruefen") != 0;
  if (DField* sort = DocumentParameter("pasortfields"); sort != nullptr) parameters.sortFields = sort->GetData();
  lines->editor = std::make_unique<PosLineEditor>(*lines->buffer, *lines, parameters);
  lines_ = lines;
  if (positionsWindow_ == nullptr) {
    positionsWindow_ = std::make_shared<VerwLineWindow>();
    if (PosLineWindowOpener opener = CurrentOpener())
      positionsWindow_->window = opener(*this, layout, positionsWindow_->view);
  }
  lines->editor->UseView(positionsWindow_->view);
  lineKeys_.Clear();
  lineKeys_.Add(verwcmd::kInfoList);
  lineKeys_.Add(verwcmd::kMaintainKeyFile);
  if (AppKind() != verwkind::kPlain) {
    for (int command : {poslines::kInsertKey, verwcmd::kDelete, poslines::kLineMenu, verwcmd::kOk}) lineKeys_.Add(command);
  }
  if (MaintenanceWindow* window = Window()) window->SetFKeys(lineKeys_.Commands());
  lines->editor->EnterLineItems();
  SetAppMode(verwmode::kLines);
  lines->ShowVariables();
  if (positionsWindow_->window != nullptr) positionsWindow_->window->Activate();
}

void QVTVerw::TakeLineText(const CString& text) {
  if (lines_ == nullptr) return;
  const std::int32_t mode = lines_->editor->Mode();
  // Only a field being keyed takes the editor's text; a text that arrives after the
  // line was left is dropped.
  if (mode == verwmode::kLines || mode == verwmode::kLineField || mode == verwmode::kTextLine)
    lines_->editor->SetFieldText(std::string(text.c_str()));
}

void QVTVerw::OnLineRequest(int type, int a) {
  if (lines_ == nullptr) return;
  std::shared_ptr<VerwLines> lines = lines_;
  if (type == verwreq::kCurrentLine && lines->editor->Mode() == verwmode::kLines) {
    lines->editor->GoToLine(std::min(std::max(a, 1), lines->buffer->Count() + 1));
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
  return -1;
}

}  // namespace

int QVTVerw::OnLineCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(*this, command); answer >= 0) return answer;
    Refuse();
    return 1;
  }
  if (command == kMaintainTextFile || command == kMaintainArticles || command == verwcmd::kInfoList ||
      command == verwcmd::kMaintainKeyFile) {
    // The look-up windows of the line key are not offered here yet.
    Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnLineCommand(command));
}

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

int QVTVerw::OnPlaceholderCommand(int command) {
  if (lines_ == nullptr) {
    if (const int answer = WithoutLines(*this, command); answer >= 0) return answer;
    Refuse();
    return 1;
  }
  std::shared_ptr<VerwLines> lines = lines_;
  return lines->Follow(lines->editor->OnPlaceholderCommand(command));
}

void QVTVerw::InsertTextLines(const CString& text) {
  if (lines_ == nullptr) return;
  std::shared_ptr<VerwLines> lines = lines_;
  lines->Follow(lines->editor->PasteLines(std::string(text.c_str())) ? 1 : 0);
}
