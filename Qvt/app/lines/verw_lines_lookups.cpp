// The line editing's look-ups in the record maintenance: an article key read in the
// article mask and copied into the line, the standard texts of the text mask, the info
// list over the articles (146), the maintenances of the article and text tables (150,
// 193, 194) and the records chosen in them.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Dvrun/host/cell.h"
#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/lines/verw_lines.h"
#include "Qvt/app/maintenance/lookups/record_link_reads.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/store/qvterror.h"

// The article mask reads the key (unless hook 57 answers 0: the script read it), and
// the position mask's copy rules of copyFlags take the article's fields from field 4 on
// into a cleared line, or, looked up again, into the line the position mask holds.
// Without an open article mask a key is not found.
std::optional<PosLine> VerwLines::LookUpArticle(const std::string& key, int copyFlags) {
  QVTMask* articles = context.RoleMask(verwlines::kRoleArticles);
  QVTMask* positions = context.RoleMask(kRolePositions);
  if (articles == nullptr || positions == nullptr || !articles->IsOpenFile()) return std::nullopt;
  if (context.RunHook(verwlines::kHookReadArticle) != 0) {
    DField* keyField = articles->FieldFace().KeyFields().KeyCount() > 0 ? articles->FieldFace().KeyFields().GetKeyField(articles->FieldFace(), 1) : nullptr;
    if (keyField == nullptr) return std::nullopt;
    keyField->Copy(key.c_str());
    if (articles->Read(1, keyField, 0) != 0) return std::nullopt;
  }
  // Looked up again, the line keeps what it holds; keyed, it starts empty.
  if (copyFlags != poslines::kCopyRechecked) positions->clearbuf();
  positions->SetRecType(poslines::kArticleLine);
  if (DField* lineKey = context.JobField(poslines::kLineKeyField)) lineKey->Copy(key.c_str());
  context.SetCopy(*positions, verwlines::kFirstCopiedField, copyFlags);
  context.Recalc(positions);
  return buffer->Current();
}
// The text record named by the text key field; its trailing text fields from the
// first non-empty one on.
std::vector<std::string> VerwLines::StandardTexts(const PosLine&) {
  std::vector<std::string> texts;
  QVTMask* textMask = context.RoleMask(verwlines::kRoleTexts);
  DField* textKey = context.JobField(verwlines::kTextKeyField);
  if (textMask == nullptr || textKey == nullptr || !textMask->IsOpenFile() || textMask->FieldFace().KeyFields().KeyCount() == 0) return texts;
  const std::string key = Trimmed(textKey->GetData());
  if (key.empty()) return texts;
  DField* first = textMask->FieldFace().KeyFields().GetKeyField(textMask->FieldFace(), 1);
  first->Copy(key.c_str());
  if (textMask->Read(1, first, 0) != 0) return texts;
  return TextsOf(*textMask, first);
}
void VerwLines::PrepareSetList(const PosLine&) {
  QVTMask* articles = context.RoleMask(verwlines::kRoleArticles);
  DField* quantity = context.JobField(poslines::kQuantityField);
  SetTemp(articles != nullptr ? std::string(context.GetMaskName(articles).c_str()) : std::string(),
          quantity != nullptr && quantity->GetData() != nullptr ? qvtcom::ParseCDouble(quantity->GetData()) : 0.0);
}
void VerwLines::PrepareUnchangedLine() {
  QVTMask* articles = context.RoleMask(verwlines::kRoleArticles);
  SetTemp(articles != nullptr ? std::string(context.GetMaskName(articles).c_str()) : std::string(), 0.0);
}
void VerwLines::SetTemp(const std::string& text, double number) {
  QVTPrintDoc* mask = context.GetMask();
  if (mask == nullptr) return;
  mask->Variable(kVarTempString).string() = SString(text.c_str());
  mask->Variable(kVarTempReal).real = number;
}
void VerwLines::ShareLineState(const PosLineState& state) {
  QVTPrintDoc* mask = context.GetMask();
  if (mask == nullptr) return;
  mask->Variable(kVarAppCurrentPos).integer = state.currentLine;
  mask->Variable(kVarPosEditInsert).integer = state.editInsert;
  mask->Variable(kVarPosEditType).integer = state.editType;
}
std::optional<PosLineState> VerwLines::ScriptLineState() {
  const QVTPrintDoc* mask = context.GetMask();
  if (mask == nullptr) return std::nullopt;
  return PosLineState{mask->Variable(kVarAppCurrentPos).integer, mask->Variable(kVarPosEditInsert).integer,
                      mask->Variable(kVarPosEditType).integer};
}
std::string VerwLines::Trimmed(const char* text) {
  std::string value = text != nullptr ? text : "";
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// 150, 193, 194 and 195: the maintenance of file's table opened through the main frame
// and started for this one with keyText as its key, command posted to it.
// False when there is no such maintenance.
bool VerwLines::StartTableMaintenance(QVTMask* file, const std::string& keyText, int resultCode, int command) {
  AppRecord entry;
  if (file == nullptr || !context.HasMainFrame() || !context.FindAppEntry(file->GetTableName(), entry)) return false;
  QVTVerw* created = context.OpenMaintenanceOf(entry);
  if (created == nullptr) return false;
  std::unique_ptr<QVTMaskKey> key;
  if (!Trimmed(keyText.c_str()).empty() && file->IsOpenFile() && file->FieldFace().KeyFields().KeyCount() > 0) {
    try {
      key = std::make_unique<QVTMaskKey>(file->FieldFace(), 1);
      std::string raw = keyText;
      raw.resize(static_cast<std::size_t>(key->GetLen()), ' ');
      key->Set(raw.c_str());
    } catch (const QVTError&) {
      key.reset();  // started without a key
    }
  }
  // Held as the called application until it hands its result, as a key look-up's
  // maintenance: its window may close it meanwhile.
  context.StartCalledMaintenance(*created, std::move(key), resultCode, command);
  return true;
}
// The maintenance commands of line mode: false when refused.
bool VerwLines::MaintainTable(int command) {
  const bool plain = context.AppKind() == verwkind::kPlain;
  QVTMask* articles = context.RoleMask(verwlines::kRoleArticles);
  switch (command) {
    case shellcmd::kMaintainKeyFile:
      return StartTableMaintenance(articles, editor->Edit().Key(), 1, shellcmd::kEnter);
    case verwlines::kMaintainTextFile: {
      DField* textKey = context.JobField(verwlines::kTextKeyField);
      QVTMask* texts = context.RoleMask(verwlines::kRoleTexts);
      if (plain || textKey == nullptr || texts == nullptr || !texts->IsOpenFile()) return false;
      return StartTableMaintenance(texts, Trimmed(textKey->GetData()), verwlines::kMaintainTextFile, 0);
    }
    case verwlines::kMaintainArticles:
      if (plain || articles == nullptr || articles->FieldFace().KeyFields().KeyCount() < 2) return false;
      if (!(editor->CurrentLine() <= buffer->Count() || buffer->Count() < buffer->MaxLines())) return false;
      return StartTableMaintenance(articles, {}, 1, shellcmd::kTab);
    default:
      return false;
  }
}

// A record chosen in the article table's maintenance: keyed as the line's key; one
// that can no longer be read is ignored.
void VerwLines::TakeChosenArticle(std::int64_t link) {
  QVTMask* articles = context.RoleMask(verwlines::kRoleArticles);
  if (articles == nullptr || !articles->IsOpenFile() || articles->FieldFace().KeyFields().KeyCount() == 0) return;
  if (!verwlinks::ReadByLink(*articles, link, 1)) return;
  const DField* key = articles->FieldFace().KeyFields().GetKeyField(articles->FieldFace(), 1);
  editor->KeyLine(Trimmed(key != nullptr ? key->GetData() : nullptr));
}
// A record chosen in the text table's maintenance: its texts become text lines at the
// current line, as far as there is room (message 26).
void VerwLines::TakeChosenText(std::int64_t link) {
  QVTMask* textMask = context.RoleMask(verwlines::kRoleTexts);
  if (textMask == nullptr || !textMask->IsOpenFile() || !verwlinks::ReadByLink(*textMask, link, 1)) return;
  const DField* first = textMask->FieldFace().KeyFields().KeyCount() > 0 ? textMask->FieldFace().KeyFields().GetKeyField(textMask->FieldFace(), 1) : nullptr;
  std::string pasted;
  for (const std::string& text : TextsOf(*textMask, first)) pasted += text + "\r\n";
  if (!pasted.empty()) editor->PasteLines(pasted);
}
// The text fields of the text mask's record from the first non-empty one on.
std::vector<std::string> VerwLines::TextsOf(QVTMask& textMask, const DField* key) {
  std::vector<std::string> texts;
  for (std::int32_t n = 1; n <= textMask.FieldCount(); ++n) {
    DField* field = textMask.FieldFace().FieldAt(n);
    if (field == nullptr || field == key) continue;
    std::string text = Trimmed(field->GetData());
    if (texts.empty() && text.empty()) continue;
    texts.push_back(std::move(text));
  }
  return texts;
}

// Command 146: the article chosen in the info list over the article file (or filled by
// hook 55) is keyed as the line's key. False when nothing was chosen.
bool VerwLines::ChooseArticle() {
  const int answer = context.RunHook(verwlines::kHookArticleInfo);
  QVTMask* articles = context.RoleMask(verwlines::kRoleArticles);
  if (articles == nullptr || !articles->IsOpenFile() || articles->FieldFace().KeyFields().KeyCount() == 0) return false;
  if (answer == 0) return false;
  if (answer < 0) {
    context.ClearRecordLinks();
    if (!context.RunInfoList(InfoListLookup{.mask = articles, .from = nullptr, .keyNumber = 1,
                                     .field = context.JobField(poslines::kLineKeyField)}))
      return false;
    std::unique_ptr<std::int64_t> link = context.PopRecordLink();
    if (link == nullptr || !verwlinks::ReadByLink(*articles, *link, 1)) return false;
  }
  const DField* key = articles->FieldFace().KeyFields().GetKeyField(articles->FieldFace(), 1);
  editor->KeyLine(Trimmed(key != nullptr ? key->GetData() : nullptr));
  return true;
}
