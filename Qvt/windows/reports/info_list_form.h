// InfoListForm: the document behind an info list (a ".br" file of the form folder). Its
// group "Bildschirminfo" (kind 14) makes the columns, one per info field in list order;
// for each record of the run the group is calculated and, when visible, gives a row of
// the info fields' texts. The document's condition ("QVTForm@CONDITION") decides which
// records the run accepts.
//
// Threads: Load, Columns and Cells on the GUI thread; Accept on the run's loop thread
// while the GUI thread waits for the row (the run hands one record at a time).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/windows/reports/export.h"

class CInfoField;
class CPrintGroup;
class QVTBaseApp;
class QVTMask;
class QVTPrintDoc;

struct InfoListColumn {
  std::string title;
  int width = 80;
  bool numeric = false;  // right-aligned
};

class QVT_REPORTS_UI_API InfoListForm {
 public:
  InfoListForm();
  ~InfoListForm();
  InfoListForm(const InfoListForm&) = delete;
  InfoListForm& operator=(const InfoListForm&) = delete;

  // The application's own copy of name + ".br" when there is one, else the form folder's.
  static std::string DefaultPath(QVTBaseApp& app);

  // Loads the document at path (a system path, code page 1252), binds it to app and mask
  // (the run's table), runs the group's start function and builds the columns; the
  // chained tables an info field names are marked for reading with every record. The
  // document's TempString becomes tempString. Answers the text to show on failure
  // ("Fehler beim Laden des Formulars <name>" when the file cannot be read, the binding's
  // own text otherwise) and an empty text on success; a failed load leaves no columns.
  std::string Load(QVTBaseApp& app, QVTMask& mask, const std::string& path, const std::string& tempString = {});
  bool Loaded() const { return group_ != nullptr; }

  const std::vector<InfoListColumn>& Columns() const { return columns_; }
  // The current record's row: the info fields' texts; none when the group is invisible
  // for the record (or no document is loaded).
  std::optional<std::vector<std::string>> Cells();
  // The mask's record copied to the application, then the document's condition: true
  // when it answers nonzero or there is none.
  bool Accept();

 private:
  std::unique_ptr<QVTPrintDoc> doc_;
  QVTBaseApp* app_ = nullptr;
  QVTMask* mask_ = nullptr;
  CPrintGroup* group_ = nullptr;  // in doc_
  std::vector<CInfoField*> fields_;
  std::vector<InfoListColumn> columns_;
};
