// The second line file of a document's lines (a cost-centre table and the like): a line
// whose line key is empty is keyed by its second line key field and looked up in the
// set's mask of file identity 31; with both key fields empty its record is chosen in that
// table's maintenance, which hands it back with result code 195. Hook 54 (@OnKstCopy)
// fills such a line from its record, told by TempReal whether the line is keyed (0) or
// looked up again by the check run (384); the copy rules then take only the fields
// flagged to take their reference's text.
#include <optional>
#include <string>

#include "Dvrun/host/cell.h"
#include "Qvt/app/lines/verw_lines.h"
#include "Qvt/app/maintenance/lookups/record_link_reads.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

QVTMask* OpenKeyedMask(LinesContext& context, std::int32_t role) {
  QVTMask* mask = context.RoleMask(role);
  if (mask == nullptr || !mask->IsOpenFile() || mask->FieldFace().KeyFields().KeyCount() == 0) return nullptr;
  return mask;
}

}  // namespace

void VerwLines::SetTempReal(double number) {
  if (QVTPrintDoc* mask = context.GetMask(); mask != nullptr) mask->Variable(kVarTempReal).real = number;
}

std::optional<std::string> VerwLines::SecondKey(const PosLine& line) {
  DField* second = context.JobField(poslines::kSecondKeyField);
  QVTMask* file = context.RoleMask(verwlines::kRoleSecondLines);
  if (context.JobField(poslines::kLineKeyField) == nullptr || second == nullptr || file == nullptr || !file->IsOpenFile())
    return std::nullopt;
  const std::optional<std::size_t> index = buffer->IndexOf(second);
  if (!index) return std::nullopt;  // not a field of the lines
  return Trimmed(*index < line.fields.size() ? line.fields[*index].c_str() : "");
}

bool VerwLines::MaintainSecondFile() {
  QVTMask* file = context.RoleMask(verwlines::kRoleSecondLines);
  if (file == nullptr || !file->IsOpenFile()) return false;
  return StartTableMaintenance(file, {}, verwlines::kMaintainSecondFile, 0);
}

std::optional<PosLine> VerwLines::LookUpSecond(const std::string& key, int pass) {
  QVTMask* file = OpenKeyedMask(context, verwlines::kRoleSecondLines);
  QVTMask* positions = context.RoleMask(kRolePositions);
  DField* second = context.JobField(poslines::kSecondKeyField);
  if (file == nullptr || positions == nullptr || second == nullptr) return std::nullopt;
  if (context.RunHook(verwlines::kHookReadArticle) != 0) {
    DField* keyField = file->FieldFace().KeyFields().GetKeyField(file->FieldFace(), 1);
    if (keyField == nullptr) return std::nullopt;
    keyField->Copy(key.c_str());
    if (file->Read(1, keyField, 0) != 0) return std::nullopt;
  }
  // Looked up again, the line keeps what it holds; keyed, it starts empty with its key.
  if (pass != poslines::kCopyRechecked) {
    positions->clearbuf();
    positions->SetRecType(poslines::kArticleLine);
    second->Copy(key.c_str());
  }
  SetTempReal(pass);
  context.RunHook(verwlines::kHookSecondLineCopy);
  context.SetCopy(*positions, verwlines::kFirstCopiedField, verwlines::kCopySecondLine);
  context.Recalc(positions);
  return buffer->Current();
}

void VerwLines::TakeChosenSecondLine(std::optional<std::int64_t> link) {
  QVTMask* file = OpenKeyedMask(context, verwlines::kRoleSecondLines);
  QVTMask* positions = context.RoleMask(kRolePositions);
  // Nothing chosen, or the record is gone meanwhile: the line stays as it was.
  if (!link || file == nullptr || positions == nullptr || !verwlinks::ReadByLink(*file, *link, 1)) {
    editor->OnLineCommand(0);
    return;
  }
  // The position mask holds the line being keyed; a text line becomes an article line
  // without a line key, so that the second key decides.
  buffer->Hold(editor->CurrentLine(), editor->Edit());
  if (context.PositionIsText()) {
    positions->SetRecType(poslines::kArticleLine);
    if (DField* lineKey = context.JobField(poslines::kLineKeyField); lineKey != nullptr) lineKey->Copy("");
  }
  SetTempReal(poslines::kCopyKeyed);
  // The hook fills a line of the second line file, whatever the line was before.
  PosLineState state = editor->LineState();
  state.editType = poslines::kEditSecondLine;
  ShareLineState(state);
  context.RunHook(verwlines::kHookSecondLineCopy);
  context.SetCopy(*positions, verwlines::kFirstCopiedField, verwlines::kCopySecondLine);
  editor->SetEditLine(buffer->Current());
  editor->OnLineCommand(shellcmd::kEnter);
}
