// The info list's grid view (morv_info_view.h).
#include "Morv/ui/info/morv_info_view.h"

#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <algorithm>

#include "Morv/core/convert/gfl_reader.h"
#include "Morv/core/forms/morv_doc.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Morv/core/morv_app.h"
#include "Morv/core/morv_project.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/info_field.h"

namespace morvui {

// Keeps the info fields of the document's screen info group and the columns of a grid in step,
// with the grid holding the user's current layout. The editing commands share one cycle:
// TakeBackColumns writes order, widths and flags into the fields, the command changes the group,
// and BuildColumns fills the grid again. The two sides are tied by column id, which BuildColumns
// sets equal to the field's column number. InitialUpdate or the first show supplies the width that
// later caps the view. Context-menu requests on the grid pass through eventFilter,
// ShowSelectionMenu and ObjectsAt to the same commands.
CMorvInfoView::CMorvInfoView(CMorvDoc& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), grid_(std::make_unique<QVTGrid>()) {
  grid_->Create(rect(), this, kInfoGridControlId, nullptr, 0);
  grid_->SetMode(kGridBrowse);
  grid_->show();
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);
}

CMorvInfoView::~CMorvInfoView() {
  // The chooser's callback uses this view, so it goes first, while chooser_ and the other members
  // still exist.
  if (chooser_) delete chooser_.data();
}

CPrintGroup* CMorvInfoView::InfoGroup() { return doc_.FindGroup(PrintGroupID(kGroupScreenInfo)); }

void CMorvInfoView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (grid_->geometry() != rect()) grid_->setGeometry(rect());
}

void CMorvInfoView::InitialUpdate() {
  // Before its first layout a child has Qt's default size of a few pixels, no client width.
  initialWidth_ = testAttribute(Qt::WA_Resized) ? width() : 0;
  BuildColumns();
}

void CMorvInfoView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later shows keep the first width; taking the current one again would move the cap after
  // BuildColumns had resized the view.
  if (initialWidth_ > 0) return;
  initialWidth_ = width();
  BuildColumns();
}

int CMorvInfoView::BuildColumns() {
  if (grid_->GetColumnCount() > 0) grid_->DeleteColumn(0, grid_->GetColumnCount() - 1);
  totalWidth_ = 0;
  if (CPrintGroup* group = InfoGroup()) {
    int i = 0;
    for (const auto& item : group->GetItemList()) {
      auto* field = dynamic_cast<CInfoField*>(item.get());
      if (field == nullptr) continue;
      grid_->InsertColumn(i, i, field->GetText(), field->GetAlign(), field->GetWidth());
      // The field remembers the id its column was given, by which TakeBackColumns and ObjectsAt
      // find it again after the user has moved columns.
      field->SetColumn(i);
      // Two pixels per column are added to the field widths: fields of 10, 20 and 30 give 12 + 22
      // + 32 = 66.
      totalWidth_ += field->GetWidth() + 2;
      ++i;
    }
  }
  int viewWidth = std::max(totalWidth_, kInfoViewMinWidth);
  // A total of 66 gives the minimum 150; a total of 1056 with an initial width of 600 gives 600.
  // Below the minimum the cap is left out, so that a small initial width cannot push the view
  // under 150.
  if (totalWidth_ >= kInfoViewMinWidth && initialWidth_ > 0) viewWidth = std::min(viewWidth, initialWidth_);
  // The window around the view takes the new width, so that the view, laid out in it, has
  // it too; a view on its own takes it itself.
  QWidget* frame = parentWidget();
  while (frame != nullptr && qobject_cast<QMdiSubWindow*>(frame) == nullptr) frame = frame->parentWidget();
  if (frame != nullptr && isVisible()) {
    // A maximized or minimized window keeps the size the area gives it.
    if (!(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
      frame->resize(frame->width() + viewWidth - width(), frame->height());
  } else if (frame == nullptr || !(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
    resize(viewWidth, height());
  }
  return viewWidth;
}

// Goes through the grid from left to right and moves the matching field of each column back into
// the emptied list, so that list order becomes column order. The fields are renumbered from 0
// while the grid keeps its ids, so after a move the columns have to be built again before the next
// call.
CMorvDoc& CMorvInfoView::TakeBackColumns() {
  CPrintGroup* group = InfoGroup();
  if (group == nullptr) return doc_;
  CPrintGroup::ItemList left = std::move(group->GetItemList());
  // A moved-from container holds unspecified contents, so it is emptied explicitly before fields
  // are put back.
  group->GetItemList().clear();
  bool changed = false;
  const int columns = grid_->GetColumnCount();
  for (int i = 0; i < columns; ++i) {
    const int id = grid_->GetColumnID(i);
    auto found = std::find_if(left.begin(), left.end(), [&](const auto& item) {
      auto* field = dynamic_cast<CInfoField*>(item.get());
      return field != nullptr && field->GetColumn() == id;
    });
    if (found == left.end()) continue;
    auto* field = static_cast<CInfoField*>(found->get());
    const int width = grid_->GetColumnWidth(i);
    const int flags = grid_->GetColumnFlags(i);
    // Compared before the setters run; a differing column number means that the column was moved.
    if (field->GetWidth() != width || field->GetAlign() != flags || field->GetColumn() != i) changed = true;
    field->SetWidth(width);
    field->SetAlign(flags);
    field->SetColumn(i);
    group->GetItemList().push_back(std::move(*found));
    left.erase(found);
  }
  // Whatever is left lost its column in the grid.
  if (!left.empty()) changed = true;
  // Destroys the remaining fields, so pointers to them must not be used after this call.
  left.clear();
  if (changed || static_cast<int>(group->GetItemList().size()) != columns) doc_.MarkModified();
  return doc_;
}

bool CMorvInfoView::EditProperties(CPrintItem& object) {
  // The layout is stored even when the sheet is cancelled, since BuildColumns below refills the
  // grid from the fields. A field passed in must still have its column, or this call would destroy
  // it.
  TakeBackColumns();
  const bool confirmed = editProperties && editProperties(object);
  if (confirmed) doc_.MarkModified();
  BuildColumns();
  return confirmed;
}

CInfoField* CMorvInfoView::NewField() {
  CPrintGroup* group = InfoGroup();
  if (group == nullptr) return nullptr;
  auto field = std::make_unique<CInfoField>();
  field->SetSymbol(doc_.Symbols().MakeUniqueSymbol(field->StandardSymbol()));
  field->GetValue().SetLaTy(defaultLength_, defaultType_);
  // The sheet edits a field that is not in the group yet, so cancelling just destroys it.
  if (!editProperties || !editProperties(*field)) return nullptr;
  defaultLength_ = field->GetValue().GetLa();
  defaultType_ = field->GetValue().GetTy();
  field->CalcSize(*grid_);
  // Has to come before AddItem: a field without a column would count as deleted and be destroyed.
  TakeBackColumns();
  CInfoField* added = field.get();
  group->AddItem(std::move(field));
  BuildColumns();
  doc_.MarkModified();
  return added;
}

bool CMorvInfoView::DeleteObjects(std::vector<CPrintItem*> objects) {
  if (objects.empty()) return false;
  CPrintGroup* group = InfoGroup();
  const bool all = group != nullptr && objects.front() == group;
  if (all && (!confirm || !confirm(kDeleteAllQuestion))) return false;
  TakeBackColumns();
  if (all) {
    // The group itself stays; its fields take its place in the list. They are collected after
    // TakeBackColumns, which may have destroyed some.
    objects.erase(objects.begin());
    for (const auto& item : group->GetItemList()) objects.push_back(item.get());
  }
  for (CPrintItem* object : objects) doc_.RemoveObject(object);
  BuildColumns();
  doc_.MarkModified();
  return true;
}

}  // namespace morvui

namespace morvui {

CInfoField* CMorvInfoView::AddField(const DField& field) {
  CPrintGroup* group = InfoGroup();
  if (group == nullptr) return nullptr;
  auto info = std::make_unique<CInfoField>();
  std::string header = field.GetBezeichnung();
  QVTGrid::TrimHeader(header);
  info->Init(field, doc_.Symbols().MakeFieldSymbol(CString(field.Symbol().GetData(), static_cast<std::size_t>(field.Symbol().Len()))));
  info->SetText(header);
  info->CalcSize(*grid_);
  TakeBackColumns();
  CInfoField* added = info.get();
  group->AddItem(std::move(info));
  BuildColumns();
  doc_.MarkModified();
  return added;
}

void CMorvInfoView::ToggleFieldChooser() {
  if (chooser_) {
    chooser_->close();
    // close() may already have reported kFieldChooserClosed and cleared chooser_; deleting a null
    // pointer does nothing.
    delete chooser_.data();
    return;
  }
  std::vector<FieldTable> tables = fieldTables ? fieldTables() : std::vector<FieldTable>{};
  if (tables.empty()) return;
  chooser_ = new CFieldSelect(
      this, std::move(tables),
      [this](int code, const DField* field) {
        // Every way the chooser adds a field means one more column in a list.
        if (code == kFieldChooserClosed) {
          chooser_ = nullptr;
        } else if (field != nullptr && (code == kFieldWithLabel || code == kFieldDescription || code == kFieldItem)) {
          AddField(*field);
        }
      },
      false);
  chooser_->EnableInsert(true);
  setFocus();
}

CString CMorvInfoView::CheckDataTypes() {
  CString text;
  CPrintGroup* group = InfoGroup();
  if (group == nullptr) return text;
  TakeBackColumns();
  doc_.ApplyIfDefs(true);
  for (const auto& item : group->GetItemList()) {
    auto* field = dynamic_cast<CInfoField*>(item.get());
    if (field == nullptr || field->Flags().Is(0x200) || field->Binding().GetTypeName().empty()) continue;
    std::int32_t length = field->GetValue().GetLa();
    std::int32_t type = field->GetValue().GetTy();
    CString error;
    // A named type supplies its definition's length and type, $DEFAULT those of the referenced
    // database field; a failed lookup gives an error line and leaves the field as it was.
    if (field->Binding().GetTypeName() != "$DEFAULT") {
      if (const TypeDef* definition = doc_.App().FindTypeDef(field->Binding().GetTypeName())) {
        length = definition->length;
        type = definition->type;
      } else {
        error = "Datentyp nicht definiert : \"" + field->Binding().GetTypeName() + "\"";
      }
    } else if (field->Binding().GetReference().empty()) {
      error = "kein Verweis f\xFCr $DEFAULT";
    } else if (DBFieldBase* source = doc_.FindDBField(field->Binding().GetReference().c_str(), 0)) {
      length = source->GetLa();
      type = source->GetTy();
    } else {
      error = "\"" + field->Binding().GetReference() + "\" nicht gefunden";
    }
    if (!error.empty()) {
      text += field->GetSymbol() + " - " + error + "\r\n";
      continue;
    }
    if (length != field->GetValue().GetLa() || type != field->GetValue().GetTy()) {
      field->GetValue().SetLaTy(length, type);
      doc_.MarkModified();
    }
  }
  if (!text.empty() && showMessage) showMessage(text);
  BuildColumns();
  return text;
}

bool CMorvInfoView::ImportListFile(const std::string& path) {
  GflReader reader;
  if (!reader.Load(path)) {
    if (showMessage) showMessage("Fehler bei Laden der Datei " + path);
    return false;
  }
  // Reached after a successful load, so a file that cannot be read leaves fields and grid
  // untouched.
  TakeBackColumns();
  doc_.SetShortName(reader.ShortName());
  reader.ConvertToInfoList(doc_);
  BuildColumns();
  doc_.MarkModified();
  return true;
}

bool CMorvInfoView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ContextMenu) return QWidget::eventFilter(watched, event);
  auto* request = static_cast<QContextMenuEvent*>(event);
  // The request may come from the grid or its viewport, so the point is derived from the global
  // position rather than from the watched widget's own.
  const QPoint gridPoint = grid_->mapFromGlobal(request->globalPos());
  ShowSelectionMenu(gridPoint, request->globalPos());
  return true;
}

void CMorvInfoView::ShowSelectionMenu(QPoint gridPoint, QPoint globalPoint) {
  const std::vector<CPrintItem*> objects = ObjectsAt(gridPoint);
  if (objects.empty()) return;
  QMenu menu(QString::fromUtf8("Selection"), this);
  QAction* remove = menu.addAction(QString::fromUtf8("&L\xC3\xB6schen"));
  QAction* properties = menu.addAction(QString::fromUtf8("&Eigenschaften"));
  // A dismissed menu gives null, which matches neither action.
  QAction* chosen = runMenu ? runMenu(menu, globalPoint) : menu.exec(globalPoint);
  if (chosen == remove) {
    DeleteObjects(objects);
  } else if (chosen == properties) {
    EditProperties(*objects.front());
  }
}

std::vector<CPrintItem*> CMorvInfoView::ObjectsAt(QPoint gridPoint) {
  CPrintGroup* group = InfoGroup();
  if (group == nullptr) return {};
  int column = -1;
  int row = -1;
  if (grid_->MouseToXY(gridPoint, &column, &row)) {
    lastColumn_ = -1;
    return {group};
  }
  const int hit = grid_->TestColumnHit(gridPoint.x());
  if (hit < 0) return {};
  // The hit is a position, while the fields know ids: after columns 0 and 2 change places, a hit
  // at 0 carries id 2 and finds the third field.
  const int id = grid_->GetColumnID(hit);
  for (const auto& item : group->GetItemList()) {
    auto* field = dynamic_cast<CInfoField*>(item.get());
    if (field != nullptr && field->GetColumn() == id) {
      lastColumn_ = hit;
      return {field};
    }
  }
  return {};
}

}  // namespace morvui
