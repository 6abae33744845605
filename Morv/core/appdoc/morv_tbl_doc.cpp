// CMorvTblDoc: grid colours, comparison with a file and the registration of a grid
// document. The file commands are in morv_tbl_doc_files.cpp.
#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/appdoc/morv_tbl_doc.h"

#include "Morv/core/morv_app.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/draw/sys_colors.h"
#include "platform/text/codepage.h"

using morvappdoc::Text1252;

namespace {

}  // namespace

CMorvTblDoc::CMorvTblDoc(CMorvApp& app) : app_(app) {}

CMorvTblDoc::~CMorvTblDoc() = default;

void CMorvTblDoc::Search(CSearchDoc&) {}

void CMorvTblDoc::ApplyIfDefs() {}

void CMorvTblDoc::ClearDocument() {}

void CMorvTblDoc::CompareDocument(CMorvTblDoc&) {
  app_.Ui().ShowError(Text1252("Sorry, keine Vergleichsfunktion für diesen Dokumententyp"));
}

int CMorvTblDoc::Generate() { return 0; }

std::string CMorvTblDoc::GetGridData(int, int) { return {}; }

void CMorvTblDoc::UpdateAllViews() {
  if (viewListener_) viewListener_();
}

qvtdraw::Color CMorvTblDoc::GetGridBkColor(int column_id, int row) {
  const std::vector<std::int32_t>& rowMarks = marks_.RowMarks();
  if (row < 0 || static_cast<std::size_t>(row) >= rowMarks.size() || column_id < 0 || column_id > 30)
    return GridData::GetGridBkColor(column_id, row);
  const std::int32_t mark = rowMarks[static_cast<std::size_t>(row)];
  if ((mark & kRowMarkWholeRow) != 0) return kWholeRowColor;
  if ((mark & (std::int32_t{1} << column_id)) != 0) return kCellColor;
  return GridData::GetGridBkColor(column_id, row);
}

void CMorvTblDoc::CompareWithFile(CMorvTblDoc* other) {
  // The marks appear in the window of the file just opened, compared against this one.
  if (other != nullptr) other->CompareDocument(*this);
}

// 1. A registration text does it all: it goes to the application list as it stands, and
//    nothing else happens (the document is not marked modified).
// 2. Otherwise an unsaved document (111) or one without application (105) is refused.
// 3. The application list's entry is written; when it lent its name to the empty
//    description the document is modified. A table error shows 106 with its text.
bool CMorvTblDoc::RegisterInApplication(int job, const CString& application, const CString& file, int subJob,
                                        CString& description, const CString& registration) {
  if (!registration.empty()) {
    app_.RegisterFromString(registration);
    return false;
  }
  if (path_.empty()) {
    app_.Ui().ShowError(Text1252("Die Datei ist noch nicht gepeichert !"));
    return false;
  }
  if (application.empty()) {
    app_.Ui().ShowError(Text1252("Der Datei ist keine Anwendung zugewiesen !"));
    return false;
  }
  try {
    AppRecordLink link;
    const bool changed = link.Register(job, application, file, subJob, description, CString(), application, 0, 0);
    if (changed) SetModifiedFlag();
    return changed;
  } catch (const QVTError& error) {
    app_.Ui().ShowError(Text1252("Kann diese Datei nicht registrieren !") + CString(error.ErrorText().View()));
    return false;
  }
}
