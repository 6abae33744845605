/*
 * Edits print groups: the order and removal of a group's items and of a document's groups, and a
 * group's flags, scripts and change fields. The list pages work on rows of symbol text; the move
 * and delete buttons touch the rows alone, and Store matches them back to objects by symbol,
 * reorders these and drops those no longer listed. The properties button is different, as it opens
 * an object's sheet at once. CPrintGroupProp4 and CPrintGroupProp3 write different bits of the
 * same flag word and each keeps the other's, so they may be stored in either order.
 */
#include "Morv/ui/pages/group_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "Qvtappl/fields/dfield.h"

namespace morvpages {
namespace {

// The cleared bits are exactly those of the table in the CPrintGroupProp4 constructor. Bits 9, 11
// and 15 belong to CPrintGroupProp3 and are kept. A bit added to the table must leave this mask,
// or unchecking its button would never clear it.
constexpr std::uint32_t kControlPageMask = 0xfffc8b00u;  // the bits the control page keeps
// The order matches that of the radio buttons in the control page's table. The constructor and
// Store each look for the first set bit and must arrive at the same one.
constexpr std::uint32_t kAlignmentBits[] = {1u << 2, 1u << 3, 1u << 4, 1u << 10};
constexpr std::uint32_t kGroupAtStart = 1u << 9;
constexpr std::uint32_t kPageNumberInChange = 1u << 11;
constexpr std::uint32_t kEndWhileInvisible = 1u << 15;

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// Matches each symbol with the first object of that symbol not matched before; the
// objects' indexes, or nothing when a symbol is left without object.
template <typename Objects, typename Eligible>
std::optional<std::vector<std::size_t>> MatchSymbols(const std::vector<CString>& symbols, const Objects& objects,
                                                     Eligible eligible) {
  // Marking matched objects lets equal symbols stand for different objects: rows A, A against
  // objects A, B, A give the indexes 0 and 2. It also means no index occurs twice, which the
  // callers that move objects out by index rely on.
  std::vector<bool> used(objects.size(), false);
  std::vector<std::size_t> order;
  for (const CString& symbol : symbols) {
    std::size_t i = 0;
    while (i < objects.size() && (used[i] || !eligible(*objects[i]) || objects[i]->GetSymbol() != symbol)) ++i;
    // One row without an object fails the whole match. Objects left without a row are no failure;
    // those are the ones the user deleted.
    if (i == objects.size()) return std::nullopt;
    used[i] = true;
    order.push_back(i);
  }
  return order;
}

bool IsEndGroup(const CPrintGroup& group) { return group.ID() == kGroupEnd; }

}  // namespace

// ---- symbol lists ----

SymbolListPage::SymbolListPage(const QString& objectName, const QString& caption, const std::vector<CString>& symbols)
    : ItemPage(objectName, caption), list_(new QListWidget(this)) {
  list_->setObjectName(QStringLiteral("list"));
  // Several rows can be selected and moved together, whereas the properties button needs exactly
  // one.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const CString& symbol : symbols) list_->addItem(ToQ(symbol));
  // The four move buttons show arrows (their resource names are no words for the user);
  // the tool tips say where they move the entry.
  auto* upEnd = NewButton(this, QStringLiteral("upEnd"), QStringLiteral("\u2912"));
  auto* up = NewButton(this, QStringLiteral("up"), QStringLiteral("\u2191"));
  auto* down = NewButton(this, QStringLiteral("down"), QStringLiteral("\u2193"));
  auto* downEnd = NewButton(this, QStringLiteral("downEnd"), QStringLiteral("\u2913"));
  upEnd->setToolTip(QStringLiteral("Ganz nach oben"));
  up->setToolTip(QStringLiteral("Nach oben"));
  down->setToolTip(QStringLiteral("Nach unten"));
  downEnd->setToolTip(QStringLiteral("Ganz nach unten"));
  auto* remove = NewButton(this, QStringLiteral("delete"), QStringLiteral("&Löschen"));
  properties_ = NewButton(this, QStringLiteral("properties"), QStringLiteral("Eigenschaften"));
  properties_->setEnabled(false);
  connect(upEnd, &QPushButton::clicked, this, [this] { UpEnd(); });
  connect(up, &QPushButton::clicked, this, [this] { Up(); });
  connect(down, &QPushButton::clicked, this, [this] { Down(); });
  connect(downEnd, &QPushButton::clicked, this, [this] { DownEnd(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteCaret(); });
  connect(properties_, &QPushButton::clicked, this, [this] { OpenSelected(); });
  connect(list_, &QListWidget::itemSelectionChanged, this,
          [this] { properties_->setEnabled(list_->selectedItems().size() == 1); });
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {upEnd, up, down, downEnd, remove, properties_}) buttons->addWidget(button);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
}

// The rows from top to bottom; Store takes this order over for the objects.
std::vector<CString> SymbolListPage::Symbols() const {
  std::vector<CString> symbols;
  for (int i = 0; i < list_->count(); ++i) symbols.push_back(ToC(list_->item(i)->text()));
  return symbols;
}

// Text and selection travel as a pair, so that after a move the selection still marks the same
// symbols.
std::vector<SymbolListPage::Entry> SymbolListPage::Entries() const {
  std::vector<Entry> entries;
  for (int i = 0; i < list_->count(); ++i) entries.push_back({list_->item(i)->text(), list_->item(i)->isSelected()});
  return entries;
}

void SymbolListPage::Show(const std::vector<Entry>& entries) {
  // Rows are rewritten in place, so the entries must be as many as the rows. Halfway through, the
  // selection is a mixture of old and new; blocking the signals keeps the properties button from
  // following it. A move does not change how many rows are selected, so the button's state stays
  // right.
  const QSignalBlocker blocker(list_);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QListWidgetItem* item = list_->item(static_cast<int>(i));
    item->setText(entries[i].text);
    item->setSelected(entries[i].selected);
  }
}

void SymbolListPage::Up() {
  std::vector<Entry> entries = Entries();
  // Walking from the top lets a selected block move as one: with B and C selected, A B C becomes B
  // A C and then B C A.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].selected) continue;
    // When the top row is selected nothing moves, not even selected rows further down. It is the
    // first row looked at, so no swap has been made yet.
    if (i == 0) break;
    std::swap(entries[i - 1], entries[i]);
  }
  Show(entries);
}

void SymbolListPage::Down() {
  std::vector<Entry> entries = Entries();
  // Down has to walk from the bottom. From the top, an entry just swapped down would be met again
  // at the next index and carried on to the end. With A and B selected, A B C becomes A C B and
  // then C A B.
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (!entries[i].selected) continue;
    // The mirror of Up: a selected bottom row stops the whole move.
    if (i + 1 == entries.size()) break;
    std::swap(entries[i], entries[i + 1]);
  }
  Show(entries);
}

void SymbolListPage::UpEnd() {
  std::vector<Entry> entries = Entries();
  const auto first = std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.selected; });
  if (first == entries.end()) return;
  // The selected entries keep their order and the others theirs; the first selected one
  // reaches the top.
  const std::size_t by = static_cast<std::size_t>(first - entries.begin());
  // Each selected entry moves up by the distance of the first one, so gaps between them remain.
  // With C and E selected in A B C D E the distance is 2: C goes to the top, then E from index 4
  // to 2, giving C A E B D. An insertion shifts just rows already visited, so the walk can go on
  // upwards in index.
  for (std::size_t i = by; i < entries.size(); ++i) {
    if (!entries[i].selected) continue;
    // A copy is needed, since the erase below overwrites or destroys the element in this slot.
    const Entry moved = entries[i];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(i - by), moved);
  }
  Show(entries);
}

void SymbolListPage::DownEnd() {
  std::vector<Entry> entries = Entries();
  const auto last = std::find_if(entries.rbegin(), entries.rend(), [](const Entry& e) { return e.selected; });
  if (last == entries.rend()) return;
  // Turns the reverse position into a normal index: of five entries, a last selected one that is
  // one step from the end gives 5 - 1 - 1 = 3, and the distance to move is then 1.
  const std::size_t lastIndex = entries.size() - 1 - static_cast<std::size_t>(last - entries.rbegin());
  const std::size_t by = entries.size() - lastIndex - 1;
  // Goes downwards in index so that the rows shifted by an insertion are ones already visited.
  // With A and C selected in A B C D E the distance is 2: C goes to the end, then A to index 2,
  // giving B D A E C.
  for (std::size_t i = lastIndex + 1; i-- > 0;) {
    if (!entries[i].selected) continue;
    const Entry moved = entries[i];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(i + by), moved);
  }
  Show(entries);
}

// Removes the current row, not the selection, so one call deletes at most one entry. The object
// behind it remains until Store.
void SymbolListPage::DeleteCaret() {
  const int row = list_->currentRow();
  if (row < 0) return;
  // takeItem gives up the list's ownership, so the item has to be deleted here.
  delete list_->takeItem(row);
  // The entry that followed now has the same row number and becomes current, so repeated clicks
  // delete one after the other.
  if (row < list_->count()) list_->setCurrentRow(row);
}

void SymbolListPage::OpenSelected() {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  if (selected.size() != 1 || !openObject_) return;
  // The row's text is the only link from the list to the object; a symbol that is not found ends
  // the call without opening a sheet.
  CPrintItem* object = Find(ToC(selected.front()->text()));
  if (object == nullptr) return;
  openObject_(*object);
  // The sheet may have changed the symbol. With the old text left in the row, Check would find no
  // object for it and refuse the list.
  selected.front()->setText(ToQ(object->GetSymbol()));
  selected.front()->setSelected(true);
  list_->setFocus();
}

// ---- the group's items ----

namespace {

// A free function, because its result goes to the base class constructor, before the page's own
// group reference is bound.
std::vector<CString> ItemSymbols(const CPrintGroup& group) {
  std::vector<CString> symbols;
  for (const auto& item : group.GetItemList()) symbols.push_back(item->GetSymbol());
  return symbols;
}

}  // namespace

CPrintGroupProp::CPrintGroupProp(CPrintGroup& group, OpenObjectSheet open)
    : SymbolListPage(QStringLiteral("CPrintGroupProp"), QStringLiteral("Felder"), ItemSymbols(group)), group_(group) {
  SetOpenObject(std::move(open));
}

QString CPrintGroupProp::Check() const {
  // The list must still name the group's items; else OK is refused and the group stays.
  if (!MatchSymbols(Symbols(), group_.GetItemList(), [](const CPrintItem&) { return true; })) {
    return QStringLiteral("PrintItemListe inkonsistent");
  }
  return {};
}

void CPrintGroupProp::Store() {
  CPrintGroup::ItemList& items = group_.GetItemList();
  // Matched again rather than remembered from Check, since the indexes hold just for the item list
  // as it is now.
  const auto order = MatchSymbols(Symbols(), items, [](const CPrintItem&) { return true; });
  if (!order) return;  // Check refused it
  CPrintGroup::ItemList kept;
  // Each index occurs once in the order, so no pointer is moved out twice.
  for (std::size_t index : *order) kept.push_back(std::move(items[index]));
  items = std::move(kept);  // the entries removed from the list are deleted here
}

// ---- the document's groups ----

namespace {

// The end group is left out of the list, so the user can neither move nor delete it; Store puts it
// back itself.
std::vector<CString> GroupSymbols(const QVTPrintDoc& doc) {
  std::vector<CString> symbols;
  for (const auto& group : doc.GetGroups()) {
    if (!IsEndGroup(*group)) symbols.push_back(group->GetSymbol());
  }
  return symbols;
}

}  // namespace

CGroupPropPage::CGroupPropPage(QVTPrintDoc& doc, OpenObjectSheet open)
    : SymbolListPage(QStringLiteral("CGroupPropPage"), QStringLiteral("Gruppen"), GroupSymbols(doc)), doc_(doc) {
  SetOpenObject(std::move(open));
  // Noted for every group, the end group included, so that index i here is index i of GetGroups().
  // Store pairs them by index, which holds as long as the group list has not changed since the
  // page was made.
  for (const auto& group : doc.GetGroups()) heights_.push_back(group->GetHeight());
}

CPrintItem* CGroupPropPage::Find(const CString& symbol) {
  for (const auto& group : doc_.GetGroups()) {
    if (group->GetSymbol() == symbol) return group.get();
  }
  return nullptr;
}

QString CGroupPropPage::Check() const {
  // End groups are not eligible, so a row can never be matched with one, even if it bears the same
  // symbol.
  if (!MatchSymbols(Symbols(), doc_.GetGroups(), [](const CPrintGroup& g) { return !IsEndGroup(g); })) {
    return QStringLiteral("PrintGruppenListe inkonsistent");
  }
  return {};
}

void CGroupPropPage::Store() {
  const auto& groups = doc_.GetGroups();
  const auto order = MatchSymbols(Symbols(), groups, [](const CPrintGroup& g) { return !IsEndGroup(g); });
  if (!order) return;  // Check refused it
  // Keyed by the group's address, because the positions are lost once the groups are taken out and
  // reordered. A group without a noted height counts as 0 in the lookup below.
  std::map<const CPrintGroup*, std::int32_t> height;
  for (std::size_t i = 0; i < groups.size() && i < heights_.size(); ++i) height[groups[i].get()] = heights_[i];
  // The order holds indexes into the document's live list, which shifts with the first TakeGroup.
  // They are therefore all turned into pointers before a group is taken.
  std::vector<CPrintGroup*> listed;
  for (std::size_t index : *order) listed.push_back(groups[index].get());
  CPrintGroup* end = nullptr;
  for (const auto& group : groups) {
    if (IsEndGroup(*group) && end == nullptr) end = group.get();
  }
  // The end group always closes the document, whatever the order above it.
  if (end != nullptr) listed.push_back(end);
  // Holds the kept groups while the document is emptied, so that the loop below destroys just
  // those that are no longer listed.
  std::vector<std::unique_ptr<CPrintGroup>> taken;
  for (CPrintGroup* group : listed) taken.push_back(doc_.TakeGroup(group));
  while (!doc_.GetGroups().empty()) doc_.TakeGroup(doc_.GetGroups().front().get());  // the deleted ones
  // The sum of the heights of the groups already placed; the next group is set below them by that
  // amount.
  std::int32_t above = 0;
  for (auto& group : taken) {
    // Looked up while the pointer still owns the group, as AddGroup takes it away at the end of
    // the pass.
    const std::int32_t groupHeight = height[group.get()];
    // The shift is meant to bring the group's bottom to -above. With heights 100 and 50 the
    // targets are 0, -100 and -150: a first group with its bottom at -50 is shifted by 50, a
    // second one with its bottom at 0 by -100.
    group->ShiftGroup(0, -group->GetBottom() - above);
    above += groupHeight;
    doc_.AddGroup(std::move(group));
  }
}

// ---- print control ----

CPrintGroupProp4::CPrintGroupProp4(CPrintGroup& group)
    : ItemPage(QStringLiteral("CPrintGroupProp4"), QStringLiteral("Steuerung")), group_(group) {
  const std::uint32_t flags = group.GetGroupFlags();
  // The name becomes the button's object name and tells apart entries with equal captions, such as
  // the two called "Seitenende" with bits 13 and 1. Captions are UTF-8 because of their umlauts.
  struct Bit {
    const char* name;
    const char* caption;
    std::uint32_t mask;
    bool radio;
  };
  static constexpr Bit kBitsUtf8[] = {
      {"alignTop", "Oberer Rand", 1u << 2, true},        {"alignFloat", "Gleitend", 1u << 3, true},
      {"alignBottom", "Unterer Rand", 1u << 4, true},    {"alignFloatLeft", "Gleitend horizontal", 1u << 10, true},
      {"triggerEndPage", "Seitenende", 1u << 13, false}, {"typeDetermining", "Typ bestimmend", 1u << 16, false},
      {"typeIndependent", "Typ unabhängig", 1u << 17, false}, {"beginPrint", "Druckstart", 1u << 6, false},
      {"startPage", "Start neue Seite", 1u << 0, false}, {"autoReset", "Position", 1u << 5, false},
      {"endPage", "Seitenende", 1u << 1, false},         {"endPrint", "Druckende", 1u << 7, false},
      {"changePage", "Seitenwechsel", 1u << 12, false},  {"changeLine", "Zeilenwechsel", 1u << 14, false},
  };
  // Makes the four alignment buttons exclude each other, so at most one of them is checked when
  // Store reads them.
  auto* alignment = new QButtonGroup(this);
  bool aligned = false;
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const Bit& bit : kBitsUtf8) {
    QAbstractButton* button = nullptr;
    if (bit.radio) {
      auto* radio = new QRadioButton(QString::fromUtf8(bit.caption), this);
      alignment->addButton(radio);
      // The first set alignment bit is the one shown.
      if (!aligned && (flags & bit.mask) != 0) {
        radio->setChecked(true);
        aligned = true;
      }
      button = radio;
    } else {
      // The name is left empty here because radio buttons and check boxes both get theirs just
      // below.
      button = NewCheck(this, {}, QString::fromUtf8(bit.caption), (flags & bit.mask) != 0);
    }
    button->setObjectName(QString::fromLatin1(bit.name));
    // Store works from these pairs alone, so a new line in the table is shown and stored without
    // further code, given a fitting kControlPageMask.
    bits_.emplace_back(button, bit.mask);
    grid->addWidget(button, row / 2, row % 2);
    ++row;
  }
  order_ = NewNumberEdit(this, QStringLiteral("order"), group.GetOrder(), true);
  kind_ = NewNumberEdit(this, QStringLiteral("groupId"), static_cast<std::int32_t>(group.ID()), true);
  template_ = NewTextEdit(this, QStringLiteral("formTemplate"), group.GetSecondText());
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Präzedenzschlüssel"), order_);
  form->addRow(QStringLiteral("Gruppen ID"), kind_);
  form->addRow(QStringLiteral("Formularvorlage :"), template_);
  grid->addLayout(form, row / 2 + 1, 0, 1, 2);
}

QString CPrintGroupProp4::Check() const {
  // Store dereferences the same two conversions without a test, so it must not run on texts
  // refused here.
  if (!NumberIn(*order_, kMinInt, kMaxInt) || !NumberIn(*kind_, kMinInt, kMaxInt)) return IntegerMessage();
  return {};
}

void CPrintGroupProp4::Store() {
  const std::uint32_t before = group_.GetGroupFlags();
  // Starts with the page's own bits all cleared, so an unchecked button needs no handling of its
  // own.
  std::uint32_t flags = before & kControlPageMask;
  for (const auto& [button, mask] : bits_) {
    if (button->isChecked()) flags |= mask;
  }
  // Several alignment bits show as their first; an alignment left as shown keeps them all.
  std::uint32_t alignBits = 0;
  // Bits 2, 3, 4 and 10 together give 0x41c.
  for (std::uint32_t bit : kAlignmentBits) alignBits |= bit;
  std::uint32_t firstShown = 0;
  for (std::uint32_t bit : kAlignmentBits) {
    if ((before & bit) != 0) {
      firstShown = bit;
      break;
    }
  }
  // With alignment bits 0x0c before, the page shows bit 2; if that is left alone, 0x04 equals
  // firstShown and 0x0c is restored. Choosing the button of bit 10 instead gives 0x400, which
  // differs and stays the only alignment bit. With no alignment before and none chosen, both sides
  // are 0 and nothing is added.
  if ((flags & alignBits) == firstShown) flags = (flags & ~alignBits) | (before & alignBits);
  group_.SetGroupFlags(flags);
  group_.SetOrder(*NumberIn(*order_, kMinInt, kMaxInt));
  group_.SetID(static_cast<PrintGroupID>(*NumberIn(*kind_, kMinInt, kMaxInt)));
  group_.SetSecondText(ToC(template_->text()));
}

// ---- script texts ----

CPrintGroupProp2::CPrintGroupProp2(CPrintGroup& group)
    : ItemPage(QStringLiteral("CPrintGroupProp2"), QStringLiteral("Makros")), group_(group) {
  init_ = new ScriptText(this, QStringLiteral("initCode"), group.GetInitText());
  record_ = new ScriptText(this, QStringLiteral("recordCode"), group.GetRecordText());
  end_ = new ScriptText(this, QStringLiteral("endCode"), group.GetEndText());
  data_ = new ScriptText(this, QStringLiteral("declarations"), group.GetDataText());
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Initialisierung"), init_);
  form->addRow(QStringLiteral("Datensatzausgabe"), record_);
  form->addRow(QStringLiteral("Ende"), end_);
  form->addRow(QStringLiteral("Daten"), data_);
}

// Writes all four scripts back as typed, changed or not; this page does not examine them.
void CPrintGroupProp2::Store() {
  group_.SetInitText(init_->Value());
  group_.SetRecordText(record_->Value());
  group_.SetEndText(end_->Value());
  group_.SetDataText(data_->Value());
}

// ---- group change ----

CPrintGroupProp3::CPrintGroupProp3(CPrintGroup& group, std::vector<morvui::FieldTable> tables)
    : ItemPage(QStringLiteral("CPrintGroupProp3"), QStringLiteral("Gruppe")),
      group_(group),
      tables_(std::move(tables)),
      skeleton_(group.GetSymbol() + "@AUTOGROUPCOND()") {
  const std::uint32_t flags = group.GetGroupFlags();
  fields_ = new QListWidget(this);
  fields_->setObjectName(QStringLiteral("changeFields"));
  // The change fields are held as symbol texts, not as pointers to fields, and Store writes them
  // back in row order.
  for (const CString& name : group.GetTextList()) fields_->addItem(ToQ(name));
  auto* add = NewButton(this, QStringLiteral("addField"), QStringLiteral("Zufügen"));
  connect(add, &QPushButton::clicked, this, [this] {
    // The chooser is modal and reports through the callback, so fields reach the list while
    // DoModal is still running.
    morvui::CFieldSelect chooser(
        this, tables_, [this](int code, const DField* field) { OnFieldChosen(code, field); }, true);
    chooser.DoModal();
  });
  auto* remove = NewButton(this, QStringLiteral("deleteField"), QStringLiteral("Löschen"));
  connect(remove, &QPushButton::clicked, this, [this] {
    const int row = fields_->currentRow();
    if (row < 0) return;
    delete fields_->takeItem(row);
    if (row < fields_->count()) fields_->setCurrentRow(row);
  });
  // One flag bit stands behind both buttons: set means start, clear means end. One of them is
  // therefore checked from the outset, and Store needs to ask only atStart_.
  atStart_ = new QRadioButton(QStringLiteral("Gruppenanfang"), this);
  atStart_->setObjectName(QStringLiteral("printAtStart"));
  atEnd_ = new QRadioButton(QStringLiteral("Gruppenende"), this);
  atEnd_->setObjectName(QStringLiteral("printAtEnd"));
  ((flags & kGroupAtStart) != 0 ? atStart_ : atEnd_)->setChecked(true);
  pageNumber_ = NewCheck(this, QStringLiteral("pageNumberInChange"), QStringLiteral("Seitennummer in Gruppenwechsel"),
                         (flags & kPageNumberInChange) != 0);
  endInvisible_ = NewCheck(this, QStringLiteral("endWhileInvisible"),
                           QStringLiteral("Gruppenende auslösen wenn unsichtbar"), (flags & kEndWhileInvisible) != 0);
  const CString& condition = group.GetConditionScript();
  // An empty condition is shown as the skeleton call, for a group G1 the text G1@AUTOGROUPCOND(),
  // for the user to fill in. Store turns an untouched skeleton back into an empty condition.
  condition_ = new ScriptText(this, QStringLiteral("groupCondition"), condition.empty() ? skeleton_ : condition);

  auto* fieldsFrame = new QGroupBox(QStringLiteral("Gruppenwechselfelder"), this);
  auto* fieldsRow = new QHBoxLayout(fieldsFrame);
  fieldsRow->addWidget(fields_);
  auto* fieldButtons = new QVBoxLayout;
  fieldButtons->addWidget(add);
  fieldButtons->addWidget(remove);
  fieldButtons->addStretch();
  fieldsRow->addLayout(fieldButtons);
  auto* printFrame = new QGroupBox(QStringLiteral("Druck am"), this);
  auto* printRow = new QHBoxLayout(printFrame);
  printRow->addWidget(atStart_);
  printRow->addWidget(atEnd_);
  auto* conditionFrame = new QGroupBox(QStringLiteral("Gruppenbedingung (nicht auswerten wenn)"), this);
  (new QVBoxLayout(conditionFrame))->addWidget(condition_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fieldsFrame);
  layout->addWidget(printFrame);
  layout->addWidget(pageNumber_);
  layout->addWidget(endInvisible_);
  layout->addWidget(conditionFrame);
}

void CPrintGroupProp3::OnFieldChosen(int code, const DField* field) {
  // The chooser also passes other codes and may pass no field; those calls add nothing. A field
  // already in the list is added a second time.
  if (code != morvui::kFieldChosen || field == nullptr) return;
  fields_->addItem(ToQ(field->Symbol().GetData()));
}

void CPrintGroupProp3::Store() {
  std::vector<CString> names;
  for (int i = 0; i < fields_->count(); ++i) names.push_back(ToC(fields_->item(i)->text()));
  group_.GetTextList() = std::move(names);
  // Read from the group again, not taken from the constructor, because the control page may have
  // stored its own bits in the meantime.
  std::uint32_t flags = group_.GetGroupFlags() & ~(kGroupAtStart | kPageNumberInChange | kEndWhileInvisible);
  if (atStart_->isChecked()) flags |= kGroupAtStart;
  if (pageNumber_->isChecked()) flags |= kPageNumberInChange;
  if (endInvisible_->isChecked()) flags |= kEndWhileInvisible;
  group_.SetGroupFlags(flags);
  const CString condition = condition_->Value();
  // The comparison is exact, so any edit of the skeleton, even one blank, is stored as a
  // condition. The skeleton still has the symbol from when the page was built, so renaming the
  // group does not upset the test.
  group_.SetConditionScript(condition == skeleton_ ? CString() : condition);
}

}  // namespace morvpages
