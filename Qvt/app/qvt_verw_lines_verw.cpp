// The record maintenance's line modes: the document's lines are edited by a
// PosLineEditor over the position mask's line buffer, with the maintenance answering its
// hooks, messages and bookings; the maintenance's mode follows the editor's.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_lines.h"
#include "Qvt/app/qvt_verw_lines_layout.h"
#include "Qvt/app/qvt_verw_lines_mask.h"
#include "Qvt/app/qvt_verw_lines_window.h"
#include "Dvrun/machine/stack_val.h"
#include "Qvt/app/record_link_reads.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

constexpr int kMaintainTextFile = 193;
constexpr int kMaintainArticles = 194;
// File identities of the article mask and the text mask; the text key field's job code.
constexpr std::int32_t kRoleArticles = 5;
constexpr std::int32_t kRoleTexts = 7;
constexpr std::int32_t kTextKeyField = 117;
// The position mask's fields before this one (line key, number, line) are its own.
constexpr std::int32_t kFirstCopiedField = 4;
// Hooks: @OnPosFInfo, @OnPosEditorRead.
constexpr int kHookArticleInfo = 55;
constexpr int kHookReadArticle = 57;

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
  // The article mask reads the key (unless hook 57 answers 0: the script read it), and
  // the position mask's copy rules take the article's fields from field 4 on into a
  // cleared line. Without an open article mask a key is not found.
  std::optional<PosLine> LookUpArticle(const std::string& key) override {
    QVTMask* articles = verw.RoleMask(kRoleArticles);
    QVTMask* positions = verw.RoleMask(kRolePositions);
    if (articles == nullptr || positions == nullptr || !articles->IsOpenFile()) return std::nullopt;
    if (verw.RunHook(kHookReadArticle) != 0) {
      DField* keyField = articles->KeyFields().KeyCount() > 0 ? articles->KeyFields().GetKeyField(*articles, 1) : nullptr;
      if (keyField == nullptr) return std::nullopt;
      keyField->Copy(key.c_str());
      if (articles->Read(1, keyField, 0) != 0) return std::nullopt;
    }
    positions->clearbuf();
    positions->SetRecType(poslines::kArticleLine);
    if (DField* lineKey = verw.JobField(poslines::kLineKeyField)) lineKey->Copy(key.c_str());
    verw.SetCopy(*positions, kFirstCopiedField, 0);
    verw.Recalc(positions, nullptr);
    return buffer->Current();
  }
  // The text record named by the text key field; its trailing text fields from the
  // first non-empty one on.
  std::vector<std::string> StandardTexts(const PosLine&) override {
    std::vector<std::string> texts;
    QVTMask* textMask = verw.RoleMask(kRoleTexts);
    DField* textKey = verw.JobField(kTextKeyField);
    if (textMask == nullptr || textKey == nullptr || !textMask->IsOpenFile() || textMask->KeyFields().KeyCount() == 0) return texts;
    const std::string key = Trimmed(textKey->GetData());
    if (key.empty()) return texts;
    DField* first = textMask->KeyFields().GetKeyField(*textMask, 1);
    first->Copy(key.c_str());
    if (textMask->Read(1, first, 0) != 0) return texts;
    return TextsOf(*textMask, first);
  }
  void PrepareSetList(const PosLine&) override {
    QVTMask* articles = verw.RoleMask(kRoleArticles);
    DField* quantity = verw.JobField(poslines::kQuantityField);
    SetTemp(articles != nullptr ? std::string(verw.GetMaskName(articles).c_str()) : std::string(),
            quantity != nullptr && quantity->GetData() != nullptr ? std::strtod(quantity->GetData(), nullptr) : 0.0);
  }
  void PrepareUnchangedLine() override {
    QVTMask* articles = verw.RoleMask(kRoleArticles);
    SetTemp(articles != nullptr ? std::string(verw.GetMaskName(articles).c_str()) : std::string(), 0.0);
  }
  void SetTemp(const std::string& text, double number) {
    QVTPrintDoc* mask = verw.GetMask();
    if (mask == nullptr) return;
    mask->Variable(kVarTempString).string() = SString(text.c_str());
    mask->Variable(kVarTempReal).real = number;
  }
  static std::string Trimmed(const char* text) {
    std::string value = text != nullptr ? text : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
  }

  // 150, 193 and 194: the maintenance of file's table opened through the main frame
  // (2220) and started for this one (2221) with keyText as its key, command posted to it.
  // False when there is no such maintenance.
  bool StartTableMaintenance(QVTMask* file, const std::string& keyText, int resultCode, int command) {
    AppRecord entry;
    CallMeBack* frame = verw.MainFrame();
    if (file == nullptr || frame == nullptr || !verw.FindAppEntry(file->TableName(), entry)) return false;
    auto* created = reinterpret_cast<QVTVerw*>(frame->Call(kVerwCallOpenMaintenance, &entry, nullptr));
    if (created == nullptr) return false;
    created->AddRef();  // kept while it is started: its window may close it meanwhile
    std::unique_ptr<QVTMaskKey> key;
    if (!Trimmed(keyText.c_str()).empty() && file->IsOpenFile() && file->KeyFields().KeyCount() > 0) {
      try {
        key = std::make_unique<QVTMaskKey>(*file, 1);
        std::string raw = keyText;
        raw.resize(static_cast<std::size_t>(key->GetLen()), ' ');
        key->Set(raw.c_str());
      } catch (const QVTError&) {
        key.reset();  // started without a key
      }
    }
    VerwStartBlock block;
    block.target = created;
    block.values[0] = resultCode;
    block.values[1] = reinterpret_cast<std::intptr_t>(key.release());  // given away with the block
    block.values[2] = reinterpret_cast<std::intptr_t>(static_cast<QVTApp*>(&verw));
    block.values[3] = reinterpret_cast<std::intptr_t>(verw.GetWindow());
    block.values[4] = reinterpret_cast<std::intptr_t>(verw.shellApp_);
    frame->Call(kVerwCallStartVerwalten, &block, nullptr);
    if (command != 0) created->PostRequest(kRequestRunAlways, verwreq::kWindowCommand, 0, command);
    created->Release();
    return true;
  }
  // The maintenance commands of line mode: false when refused.
  bool MaintainTable(int command) {
    const bool plain = verw.AppKind() == verwkind::kPlain;
    QVTMask* articles = verw.RoleMask(kRoleArticles);
    switch (command) {
      case verwcmd::kMaintainKeyFile:
        return StartTableMaintenance(articles, editor->Edit().Key(), 1, verwcmd::kEnter);
      case kMaintainTextFile: {
        DField* textKey = verw.JobField(kTextKeyField);
        QVTMask* texts = verw.RoleMask(kRoleTexts);
        if (plain || textKey == nullptr || texts == nullptr || !texts->IsOpenFile()) return false;
        return StartTableMaintenance(texts, Trimmed(textKey->GetData()), kMaintainTextFile, 0);
      }
      case kMaintainArticles:
        if (plain || articles == nullptr || articles->KeyFields().KeyCount() < 2) return false;
        if (!(editor->CurrentLine() <= buffer->Count() || buffer->Count() < buffer->MaxLines())) return false;
        return StartTableMaintenance(articles, {}, 1, verwcmd::kTab);
      default:
        return false;
    }
  }

  // A record chosen in the article table's maintenance: keyed as the line's key; one
  // that can no longer be read is ignored.
  void TakeChosenArticle(std::int64_t link) {
    QVTMask* articles = verw.RoleMask(kRoleArticles);
    if (articles == nullptr || !articles->IsOpenFile() || articles->KeyFields().KeyCount() == 0) return;
    if (!verwlinks::ReadByLink(*articles, link, 1)) return;
    const DField* key = articles->KeyFields().GetKeyField(*articles, 1);
    editor->KeyLine(Trimmed(key != nullptr ? key->GetData() : nullptr));
  }
  // A record chosen in the text table's maintenance: its texts become text lines at the
  // current line, as far as there is room (message 26).
  void TakeChosenText(std::int64_t link) {
    QVTMask* textMask = verw.RoleMask(kRoleTexts);
    if (textMask == nullptr || !textMask->IsOpenFile() || !verwlinks::ReadByLink(*textMask, link, 1)) return;
    const DField* first = textMask->KeyFields().KeyCount() > 0 ? textMask->KeyFields().GetKeyField(*textMask, 1) : nullptr;
    std::string pasted;
    for (const std::string& text : TextsOf(*textMask, first)) pasted += text + "\r\n";
    if (!pasted.empty()) editor->PasteLines(pasted);
  }
  // The text fields of the text mask's record from the first non-empty one on.
  static std::vector<std::string> TextsOf(QVTMask& textMask, const DField* key) {
    std::vector<std::string> texts;
    for (std::int32_t n = 1; n <= textMask.FieldCount(); ++n) {
      DField* field = textMask.FieldAt(n);
      if (field == nullptr || field == key) continue;
      std::string text = Trimmed(field->GetData());
      if (texts.empty() && text.empty()) continue;
      texts.push_back(std::move(text));
    }
    return texts;
  }

  // Command 146: the article chosen in the info list over the article file (or filled by
  // hook 55) is keyed as the line's key. False when nothing was chosen.
  bool ChooseArticle() {
    const int answer = verw.RunHook(kHookArticleInfo);
    QVTMask* articles = verw.RoleMask(kRoleArticles);
    if (articles == nullptr || !articles->IsOpenFile() || articles->KeyFields().KeyCount() == 0) return false;
    if (answer == 0) return false;
    if (answer < 0) {
      InfoListRunner runner = GetInfoListRunner();
      if (runner == nullptr) return false;
      verw.ClearRecordLinks();
      if (!runner(verw, InfoListLookup{.mask = articles, .from = nullptr, .keyNumber = 1,
                                       .field = verw.JobField(poslines::kLineKeyField)}))
        return false;
      std::unique_ptr<std::int64_t> link = verw.PopRecordLink();
      if (link == nullptr || !verwlinks::ReadByLink(*articles, *link, 1)) return false;
    }
    const DField* key = articles->KeyFields().GetKeyField(*articles, 1);
    editor->KeyLine(Trimmed(key != nullptr ? key->GetData() : nullptr));
    return true;
  }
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
  parameters.nabere = DocParameter("panabere");
  parameters.setLoad = DocParameter("pasetload") != 0;
  parameters.posCount = DocParameter("paposcount") != 0;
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

void QVTVerw::PostChosenLineRecord(int type, std::int64_t link) {
  PostRequest(kRequestRunAlways, type, 0, static_cast<std::intptr_t>(link));
}

void QVTVerw::OnLineRequest(int type, int a, std::intptr_t data) {
  if (lines_ == nullptr) return;
  std::shared_ptr<VerwLines> lines = lines_;
  const bool lineMode = lines->editor->Mode() == verwmode::kLines;
  if (type == verwreq::kCurrentLine && lineMode) {
    lines->editor->GoToLine(std::min(std::max(a, 1), lines->buffer->Count() + 1));
  } else if (type == verwreq::kLineArticleChosen && lineMode) {
    lines->TakeChosenArticle(static_cast<std::int64_t>(data));
  } else if (type == verwreq::kLineTextChosen && lineMode) {
    lines->TakeChosenText(static_cast<std::int64_t>(data));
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
  if (command == verwcmd::kInfoList && GetAppMode() == verwmode::kLines && AppKind() != verwkind::kPlain) {
    std::shared_ptr<VerwLines> lines = lines_;
    if (!lines->ChooseArticle()) lines->editor->EnterLineMode();
    return lines->Follow(1);
  }
  if (command == kMaintainTextFile || command == kMaintainArticles || command == verwcmd::kMaintainKeyFile) {
    std::shared_ptr<VerwLines> lines = lines_;
    if (GetAppMode() != verwmode::kLines || !lines->MaintainTable(command)) Refuse();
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
