/*
 * Shows application records as a tree of Qt items, each of which carries the address of its
 * NaviNode. Fill builds the top level from the source, OnExpanding adds groups and entries at the
 * first expansion, and keys or double clicks lead through RunCurrent to onEntryChosen. The nodes
 * live in roots_ while the items merely refer to them, so items have to be removed before their
 * nodes are freed.
 */
#include "Qvt/mainframe/navi_tree.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "Qvt/mainframe/tile_icon.h"
#include "Qvtappl/app/app_record_link.h"
#include "platform/window/text.h"

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;
constexpr std::size_t kMaxItemText = 255;

// The pane's own pictures: a coloured tile per image, told apart by colour and letter.
std::vector<QIcon> MakeNaviIcons() {
  static const struct { QColor colour; char letter; } kTiles[kNaviImageCount] = {
      {QColor(0x1f, 0x5f, 0xa8), 'A'}, {QColor(0x2e, 0x8b, 0x57), 'L'},
      {QColor(0xc0, 0x6a, 0x10), 'K'}, {QColor(0x80, 0x40, 0xa0), 'S'},
      {QColor(0x60, 0x60, 0x60), 'D'}, {QColor(0x20, 0x90, 0x90), 'M'},
      {QColor(0xa0, 0x30, 0x30), 'X'}, {QColor(0x40, 0x70, 0x20), 'R'},
      {QColor(0x90, 0x70, 0x10), 'B'}, {QColor(0x30, 0x50, 0x90), 'V'},
      {QColor(0xa0, 0x20, 0x70), 'P'}, {QColor(0x50, 0x80, 0x80), 'F'},
      {QColor(0x70, 0x70, 0x30), 'E'},
  };
  std::vector<QIcon> icons;
  for (const auto& tile : kTiles) icons.push_back(TileIcon(tile.colour, QString(QChar(tile.letter))));
  return icons;
}

// The limit counts bytes of the stored name and is applied before the conversion to QString.
QString ItemText(const CString& name) {
  return qvtwin::ToQString(std::string_view(name).substr(0, kMaxItemText));
}

}  // namespace

NaviSource::~NaviSource() = default;

AppRecordList AppListNaviSource::Applications() {
  AppRecordList list;
  AppRecordLink link;
  link.ListByJob(list, kNaviApplicationJob, 1);
  return list;
}

AppRecordList AppListNaviSource::EntriesOf(const CString& appName) {
  AppRecordList list;
  AppRecordLink link;
  link.ListByApp(list, appName);
  return list;
}

CNaviTreeCtrl::CNaviTreeCtrl(NaviSource& source, QWidget* parent)
    : QTreeWidget(parent), source_(source), icons_(MakeNaviIcons()) {
  setObjectName(QStringLiteral("naviTree"));
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setDragEnabled(false);
  setExpandsOnDoubleClick(false);
  setIconSize(QSize(16, 16));
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnExpanding(item); });
}

CNaviTreeCtrl::~CNaviTreeCtrl() {
  // The items point at the nodes: they go first.
  clear();
}

void CNaviTreeCtrl::Fill() {
  // The old items go first, because the assignment to roots_ below frees the nodes they point at.
  clear();
  roots_ = MakeApplicationNodes(source_.Applications());
  for (auto& node : roots_) {
    QTreeWidgetItem* item = AddItem(nullptr, *node, ItemText(node->record->name), kNaviImageApplication);
    // Without a child item the application would show no expand button, and OnExpanding could
    // never be triggered from it.
    AddItem(item, *node->children.front(), QStringLiteral("Druck"), 4);
  }
  if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
}

// The image indexes icons_ unchecked, so it must lie from 0 to kNaviImageCount - 1; the largest
// number from NaviImageForSubJob is 12. The node must outlive the item.
QTreeWidgetItem* CNaviTreeCtrl::AddItem(QTreeWidgetItem* parent, NaviNode& node, const QString& text,
                                        int image) {
  auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, text);
  item->setIcon(0, icons_[static_cast<std::size_t>(image)]);
  item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
  return item;
}

// An item that was given no node address yields 0 from the empty variant, and so null.
NaviNode* CNaviTreeCtrl::NodeOf(const QTreeWidgetItem* item) const {
  if (item == nullptr) return nullptr;
  return reinterpret_cast<NaviNode*>(item->data(0, kNodeRole).value<quintptr>());
}

void CNaviTreeCtrl::OnExpanding(QTreeWidgetItem* item) {
  NaviNode* node = NodeOf(item);
  if (node == nullptr || !node->IsApplication() || node->loaded) return;
  // Read while the placeholder is still in place: if the source throws, the application stays
  // unloaded and can be expanded again.
  AppRecordList entries = source_.EntriesOf(node->record->appName);
  // The items of the placeholder go before the node they show.
  qDeleteAll(item->takeChildren());
  LoadApplicationNode(*node, std::move(entries));
  for (auto& group : node->children) {
    std::string text;
    int image = 0;
    // The result needs no check, as LoadApplicationNode creates groups just for jobs that this
    // function accepts.
    NaviGroupOfJob(group->kind, text, image);
    QTreeWidgetItem* groupItem = AddItem(item, *group, QString::fromStdString(text), image);
    for (auto& entry : group->children) {
      AddItem(groupItem, *entry, ItemText(entry->record->name), NaviImageForSubJob(entry->record->subJob));
    }
  }
}

// Groups and the placeholder have a null record, so they come out as null here without a test of
// their kind. The pointer belongs to the node and lasts until the next Fill.
const AppRecord* CNaviTreeCtrl::EntryToRun(const QTreeWidgetItem* item) const {
  const NaviNode* node = NodeOf(item);
  return node != nullptr ? node->record.get() : nullptr;
}

void CNaviTreeCtrl::RunCurrent() {
  const AppRecord* entry = EntryToRun(currentItem());
  if (entry != nullptr && onEntryChosen) onEntryChosen(*entry);
}

void CNaviTreeCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    RunCurrent();
    // Accepting keeps the key from travelling on to the parent widget, even when the current item
    // had nothing to run.
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void CNaviTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // Handled in every case: a double click runs an entry and never toggles a node.
  if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
    // RunCurrent works on the current item, so the clicked one has to become current first. A
    // click on empty space runs nothing.
    setCurrentItem(item);
    RunCurrent();
  }
  event->accept();
}
