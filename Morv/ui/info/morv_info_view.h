// CMorvInfoView: the designer's view of an info list. The columns of the list are the
// info fields of its "Bildschirminfo" group (kind 14), shown as the columns of a grid
// control the user resizes, moves and deletes. The grid holds the working layout;
// TakeBackColumns writes its order, widths and flags into the info fields before
// anything reads or stores the document. Qt header; GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Morv/ui/design_dialogs.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtappl/ui/grid/qvt_grid.h"

class CMorvDoc;
class QAction;
class QMenu;
class CPrintGroup;
class CPrintItem;
class CInfoField;
class DField;

namespace morvui {

inline constexpr int kInfoGridControlId = 1050;
// The view is never narrower than this.
inline constexpr int kInfoViewMinWidth = 150;
inline constexpr char kDeleteAllQuestion[] = "Alle Eintr\xE4ge l\xF6schen ?";

class CMorvInfoView : public QWidget {
 public:
  explicit CMorvInfoView(CMorvDoc& doc, QWidget* parent = nullptr);
  ~CMorvInfoView() override;

  QVTGrid& Grid() { return *grid_; }
  CMorvDoc& Doc() { return doc_; }
  // The info group, looked up again each time; null when the document has none.
  CPrintGroup* InfoGroup();

  // Hooks of the frame: the property sheet of an object (true when confirmed) and the
  // question before deleting every field (true for OK).
  std::function<bool(CPrintItem& object)> editProperties;
  std::function<bool(const char* question)> confirm;

  // Remembers the client width (the widest the view grows to; a view never sized yet
  // remembers it when it first shows) and builds the columns.
  void InitialUpdate();
  // Fills the grid from the info fields; answers the view's width (the columns' total
  // width, at least kInfoViewMinWidth, at most the initial client width once the total
  // reaches the minimum), which the view also takes.
  int BuildColumns();
  // The grid's column order, widths and flags back into the info fields; fields whose
  // columns were deleted are deleted. The document is marked modified when anything
  // changed.
  CMorvDoc& TakeBackColumns();
  int TotalColumnWidth() const { return totalWidth_; }

  // 32795 and call-back 4369: the property sheet of the object; the columns are built
  // again afterwards. True when confirmed.
  bool EditProperties(CPrintItem& object);
  // 32804 "Datenfeld": a new field with the default length and type through the
  // property sheet; nothing changes when it is cancelled. The new field or null.
  CInfoField* NewField();
  // 32790: deletes the objects (the info group stands for all its fields, after the
  // question "Alle Einträge löschen ?" is answered OK). False when not confirmed.
  bool DeleteObjects(std::vector<CPrintItem*> objects);

  // Call-back 4355 of the field chooser: a new column bound to the database field, its
  // header the field's description trimmed for a header.
  CInfoField* AddField(const DField& field);
  // 32803 "&Datenbankfelder": opens the modeless field chooser over the tables of the
  // document's application (fieldTables; nothing happens without any), or closes an open
  // one. "Zufügen" in the chooser adds the chosen field as a column (AddField); its
  // "Einfügen" places nothing in a list.
  void ToggleFieldChooser();
  CFieldSelect* FieldChooser() const { return chooser_; }
  std::function<std::vector<FieldTable>()> fieldTables;

  // 32838 "Datentypenabgleich": info fields with a type name take the length and type of
  // their type definition or, for "$DEFAULT", of the database field their reference
  // names; excluded fields are skipped. Answers the error lines ("symbol - text\r\n"),
  // which are also shown through showMessage.
  CString CheckDataTypes();
  std::function<void(const CString& text)> showMessage;
  // 32806 without the dialog: the positions of a list file become columns and the
  // document takes the list's short name. False, with "Fehler bei Laden der Datei "
  // and the path shown and nothing changed, when the file cannot be loaded.
  bool ImportListFile(const std::string& path);

  // The context menu's choice at a point of the grid: the info group on the rows, the
  // column's info field on the header, nothing elsewhere. LastColumn() tells the column
  // (-1 for the group).
  std::vector<CPrintItem*> ObjectsAt(QPoint gridPoint);
  int LastColumn() const { return lastColumn_; }
  // Popup 0 of menu 185 ("&Löschen", "&Eigenschaften") for the objects at the grid
  // point, when there are any, and the chosen command run on them. runMenu shows the
  // menu and answers the chosen entry (a test answers; the default is the popup itself).
  void ShowSelectionMenu(QPoint gridPoint, QPoint globalPoint);
  std::function<QAction*(QMenu& menu, QPoint globalPoint)> runMenu;

  std::int32_t DefaultLength() const { return defaultLength_; }
  std::int32_t DefaultType() const { return defaultType_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The first show of a view that no one sized before takes its laid-out width as the
  // initial client width.
  void showEvent(QShowEvent* event) override;
  // The grid's context-menu requests come here.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CMorvDoc& doc_;
  std::unique_ptr<QVTGrid> grid_;
  int initialWidth_ = 0;
  int totalWidth_ = 0;
  int lastColumn_ = -1;
  std::int32_t defaultLength_ = 20;
  std::int32_t defaultType_ = 8;
  QPointer<CFieldSelect> chooser_;
};

}  // namespace morvui
