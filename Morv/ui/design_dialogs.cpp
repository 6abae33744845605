// The design dialogs (design_dialogs.h).
#include "Morv/ui/design_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

#include "Qvtappl/fields/dfield.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace morvui {
namespace {

// Builds several small modal or modeless forms from Qt widgets, gives the widgets numeric ids, and
// keeps each form's choices in members. Constructors create and connect the controls, and the
// OnInitDialog overrides then load the starting values into them. The field chooser reports to its
// owner through a call-back while it is open. The grid form writes into the caller's Raster once
// its input parses, and the width, unit and prompt forms are read through accessors. Handlers that
// set other controls rely on guard flags, or on signals that fire for user action alone, so that
// they don't trigger each other.
constexpr std::size_t kMaxTables = 30;

// Returns the widget it was given, so creation, numbering and assignment fit in one expression.
// The id must also be findable later, because the dialogs look their controls up by number.
template <class T>
T* Identified(T* widget, int id) {
  qvtwin::SetControlId(widget, id);
  widget->setObjectName(QString::number(id));
  return widget;
}

// The lowest byte is red, then green, then blue. For example 0xFF8000 gives red 0, green 128 and
// blue 255, the reverse of the reading order of an HTML colour.
QColor ToQColor(qvtdraw::Color color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace

// ---- CFieldSelect ----

CFieldSelect::CFieldSelect(QWidget* owner, std::vector<FieldTable> tables, FieldCallback callback, bool modal,
                           bool firstOnly)
    : qvtwin::Dialog(173, owner), callback_(std::move(callback)), modal_(modal) {
  setWindowTitle(QStringLiteral("Feldauswahl"));
  // Tables without a name don't count towards the limit. With firstOnly the first named table is
  // taken, even if nameless ones precede it.
  for (auto& table : tables) {
    if (tables_.size() == kMaxTables || (firstOnly && !tables_.empty())) break;
    if (!table.name.empty()) tables_.push_back(std::move(table));
  }
  // Sized after the filtering, so that one index serves tables_, positions_ and the rows of
  // tableList_.
  positions_.assign(tables_.size(), 0);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Datei"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Symbol"), this), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Bezeichnung"), this), 0, 2);
  tableList_ = Identified(new QListWidget(this), 1042);
  symbols_ = Identified(new QListWidget(this), 1124);
  descriptions_ = Identified(new QListWidget(this), 1046);
  grid->addWidget(tableList_, 1, 0);
  grid->addWidget(symbols_, 1, 1);
  grid->addWidget(descriptions_, 1, 2);
  synchronous_ = Identified(new QCheckBox(QStringLiteral("&Synchron"), this), 1102);
  grid->addWidget(synchronous_, 2, 0);
  grid->addWidget(Identified(MakeButton(1122, QStringLiteral("&Zufügen")), 1122), 2, 1);
  grid->addWidget(Identified(MakeButton(1048, QStringLiteral("&Einfügen")), 1048), 2, 2);
  grid->addWidget(Identified(MakeButton(1036, QStringLiteral("Schliessen")), 1036), 2, 3);
  // "Einfügen" stays disabled until the owner calls EnableInsert(true).
  EnableItem(1048, false);

  connect(tableList_, &QListWidget::currentRowChanged, this, [this](int row) { ShowTable(row); });
  auto couple = [this](QListWidget* from, QListWidget* to) {
    // The row is remembered before the guard is tested, so it is also stored while the lists run
    // independently. Setting the other list fires its own handler, and coupling_ stops that one
    // from setting this list again.
    connect(from, &QListWidget::currentRowChanged, this, [this, to](int row) {
      if (current_ >= 0 && row >= 0) positions_[static_cast<std::size_t>(current_)] = row;
      if (coupling_ || !Synchronous()) return;
      coupling_ = true;
      to->setCurrentRow(row);
      coupling_ = false;
    });
    // Scrolling is coupled apart from the selection, since a list can be scrolled without changing
    // its current row. The same flag stops the second scroll bar from answering the first.
    connect(from->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, to](int value) {
      if (coupling_ || !Synchronous()) return;
      coupling_ = true;
      to->verticalScrollBar()->setValue(value);
      coupling_ = false;
    });
  };
  couple(symbols_, descriptions_);
  couple(descriptions_, symbols_);
  // The code tells the owner what was picked: with "Synchron" on, either list reports the field
  // with its label; with it off, each list reports its own part.
  connect(descriptions_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    Report(Synchronous() ? kFieldWithLabel : kFieldDescription, descriptions_->row(item));
  });
  connect(symbols_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    Report(Synchronous() ? kFieldWithLabel : kFieldItem, symbols_->row(item));
  });

  if (!modal_) {
    ShowModeless();
    // bottomRight() is the last pixel inside the owner, hence the - 1. With the owner's right edge
    // at x = 399 and a chooser 200 wide, the left edge becomes 399 - 199 = 200, and the chooser
    // covers 200 to 399.
    if (owner != nullptr) {
      const QPoint ownerCorner = owner->mapToGlobal(owner->rect().bottomRight());
      move(ownerCorner - QPoint(frameGeometry().width() - 1, frameGeometry().height() - 1));
    }
  }
}

// Synchronous mode is switched on before the first table is selected. Selecting row 0 fires
// currentRowChanged, which fills the two field lists through ShowTable.
void CFieldSelect::OnInitDialog() {
  for (const auto& table : tables_) tableList_->addItem(qvtwin::ToQString(table.name));
  synchronous_->setChecked(true);
  if (!tables_.empty()) tableList_->setCurrentRow(0);
  descriptions_->setFocus();
}

bool CFieldSelect::Synchronous() const { return synchronous_->isChecked(); }

// Refills both field lists and restores the row last used in this table. A row of -1, which Qt
// sends when nothing is current, is ignored.
void CFieldSelect::ShowTable(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= tables_.size()) return;
  current_ = -1;  // the refill must not overwrite the remembered row
  symbols_->setUpdatesEnabled(false);
  descriptions_->setUpdatesEnabled(false);
  symbols_->clear();
  descriptions_->clear();
  // Both lists get one item per field in the order of the table, even if a text is empty. Report
  // depends on this, as it uses the list row as index into fields.
  for (const DField* field : tables_[static_cast<std::size_t>(index)].fields) {
    symbols_->addItem(qvtwin::ToQString(
        std::string_view(field->Symbol().GetData(), static_cast<std::size_t>(field->Symbol().Len()))));
    descriptions_->addItem(qvtwin::ToQString(field->GetBezeichnung()));
  }
  symbols_->setUpdatesEnabled(true);
  descriptions_->setUpdatesEnabled(true);
  current_ = index;
  // A table not visited yet starts at row 0. An empty table fails the test below, because 0 < 0 is
  // false, and nothing is selected.
  const int row = positions_[static_cast<std::size_t>(index)];
  if (row < symbols_->count()) {
    // Both lists are set here directly, whether or not "Synchron" is checked, so the handlers need
    // not pass the row on.
    coupling_ = true;
    symbols_->setCurrentRow(row);
    descriptions_->setCurrentRow(row);
    coupling_ = false;
  }
}

// Makes two calls for one choice: first the specific code, then kFieldChosen with the same field.
// A row of -1 from a list without selection ends here without a call, so Add and Insert can pass
// currentRow() unchecked.
void CFieldSelect::Report(int code, int row) {
  if (current_ < 0 || row < 0) return;
  const auto& fields = tables_[static_cast<std::size_t>(current_)].fields;
  if (static_cast<std::size_t>(row) >= fields.size() || !callback_) return;
  const DField* field = fields[static_cast<std::size_t>(row)];
  callback_(code, field);
  callback_(kFieldChosen, field);
}

// The description list has precedence; the symbol list counts when no description is current.
void CFieldSelect::Add() {
  const bool sync = Synchronous();
  const int description = descriptions_->currentRow();
  if (description >= 0) {
    Report(sync ? kFieldWithLabel : kFieldDescription, description);
  } else {
    Report(sync ? kFieldWithLabel : kFieldItem, symbols_->currentRow());
  }
  // The next press reports the next field.
  const int next = std::min(description + 1, descriptions_->count() - 1);
  // With three fields, pressing at row 0 moves to row 1, while at row 2 min(3, 2) keeps the last
  // row. An empty list gives min(0, -1) = -1 and is left alone. In synchronous mode the symbol
  // list follows through the coupling.
  if (next >= 0) descriptions_->setCurrentRow(next);
}

// Here the symbol list has precedence, the reverse of Add, and the selection stays where it is.
void CFieldSelect::Insert() {
  const int symbol = symbols_->currentRow();
  if (symbol >= 0) {
    Report(Synchronous() ? kFieldInsertSymbolSync : kFieldInsertSymbol, symbol);
  } else {
    Report(kFieldInsertDescription, descriptions_->currentRow());
  }
}

// Passing false locks the same controls again. The table list and "Schliessen" are not touched, so
// the chooser can still be browsed and closed.
void CFieldSelect::EnableInsert(bool on) {
  symbols_->setEnabled(on);
  descriptions_->setEnabled(on);
  EnableItem(1122, on);
  EnableItem(1048, on);
}

void CFieldSelect::OnCommand(int id) {
  if (id == 1122) Add();
  if (id == 1048) Insert();
  if (id == 1036) OnOK();
}

// A modeless chooser has no result to return, so OK and cancel share one way of closing.
void CFieldSelect::OnOK() {
  if (modal_) {
    EndDialog(1);
    return;
  }
  OnCancel();
}

void CFieldSelect::OnCancel() {
  if (modal_) {
    EndDialog(2);
    return;
  }
  // The owner hears of the closing while the call-back still exists. Clearing it then keeps Report
  // silent until the object is gone. deleteLater() waits for the event loop, because this code can
  // run inside a handler of one of the dialog's own buttons.
  if (callback_) callback_(kFieldChooserClosed, nullptr);
  callback_ = nullptr;
  hide();
  deleteLater();
}

// ---- CRasterDlg ----

namespace {
// A division of n stands for a step of 1/n inch; 0 marks the user-defined entry, whose step comes
// from the edit field.
struct GridChoice {
  int id;
  const char* text;
  int division;
};
constexpr GridChoice kHorizontal[] = {{1104, "1/10 Zoll", 10}, {1013, "1/12 Zoll", 12}, {1108, "1/15 Zoll", 15},
                                      {1110, "1/17 Zoll", 17}, {1016, "1/20 Zoll", 20}, {1118, "Benutzerdefiniert", 0}};
constexpr GridChoice kVertical[] = {{1121, "1/4 Zoll", 4},
                                    {1120, "1/5 Zoll", 5},
                                    {1018, "1/6 Zoll", 6},
                                    {1114, "1/8 Zoll", 8},
                                    {1022, "Benutzerdefiniert", 0}};
constexpr int kHorizontalEdit = 1112;
constexpr int kVerticalEdit = 1020;
}  // namespace

CRasterDlg::CRasterDlg(Raster& grid, QWidget* parent) : qvtwin::Dialog(179, parent), grid_(grid) {
  setWindowTitle(QStringLiteral("Rastereinstellungen"));
  auto* layout = new QGridLayout(this);
  auto addGroup = [this, layout](const char* title, const auto& choices, int editId, bool horizontal, int column) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    auto* inner = new QVBoxLayout(box);
    for (const auto& choice : choices) {
      auto* radio = Identified(new QRadioButton(QString::fromUtf8(choice.text), box), choice.id);
      // Qt doesn't let the checked button of an exclusive group be unchecked by code. Choose sets
      // each button itself and must be able to leave the group without a selection.
      radio->setAutoExclusive(false);
      inner->addWidget(radio);
      const int division = choice.division;
      // clicked fires for user action and not for setChecked(), so Choose doesn't call itself.
      // Clicking a button that is already checked toggles it off first, and Choose checks it
      // again.
      connect(radio, &QRadioButton::clicked, this, [this, horizontal, division] { Choose(horizontal, division); });
    }
    inner->addWidget(Identified(new QLineEdit(box), editId));
    layout->addWidget(box, 0, column);
  };
  addGroup("Horizontal", kHorizontal, kHorizontalEdit, true, 0);
  addGroup("Vertikal", kVertical, kVerticalEdit, false, 1);
  layout->addWidget(MakeButton(1, QStringLiteral("OK"), true), 1, 0);
  layout->addWidget(MakeButton(2, QStringLiteral("Abbrechen")), 1, 1);
}

// Records the division and brings the group's buttons and edit into line with it. Choose(true, 12)
// checks button 1013 and disables the horizontal edit; Choose(true, 0) checks 1118 and enables it.
void CRasterDlg::Choose(bool horizontal, int division) {
  (horizontal ? hDivision_ : vDivision_) = division;
  auto mark = [this, division](const auto& choices) {
    for (const auto& choice : choices)
      qvtwin::FindControlAs<QRadioButton>(this, choice.id)->setChecked(choice.division == division);
  };
  if (horizontal) {
    mark(kHorizontal);
    EnableItem(kHorizontalEdit, division == 0);
  } else {
    mark(kVertical);
    EnableItem(kVerticalEdit, division == 0);
  }
}

// The dialog works on copies of the divisions; grid_ stays as it was until OnOK accepts the input.
void CRasterDlg::OnInitDialog() {
  hDivision_ = grid_.hDivision;
  vDivision_ = grid_.vDivision;
  SetItemText(kHorizontalEdit, std::to_string(grid_.hUser));
  SetItemText(kVerticalEdit, std::to_string(grid_.vUser));
  EnableItem(kHorizontalEdit, false);
  EnableItem(kVerticalEdit, false);
  // A division without its radio button leaves its group without a selection.
  Choose(true, hDivision_);
  Choose(false, vDivision_);
}

void CRasterDlg::OnOK() {
  bool hOk = false;
  bool vOk = false;
  // Both edits must hold a number, even one that is disabled because a fixed division is chosen.
  // Empty text fails toInt(). If both fail, the horizontal edit gets the focus.
  const int hUser = qvtwin::ToQString(ItemText(kHorizontalEdit)).trimmed().toInt(&hOk);
  const int vUser = qvtwin::ToQString(ItemText(kVerticalEdit)).trimmed().toInt(&vOk);
  if (!hOk || !vOk) {
    // A step that is no number is refused; the dialog stays open on that edit.
    if (QWidget* edit = Item(hOk ? kVerticalEdit : kHorizontalEdit)) edit->setFocus();
    return;
  }
  // Written after both numbers have parsed, so the caller's Raster is not left half changed. It is
  // held by reference and must outlive the dialog. The user steps are stored with a fixed division
  // too, and so are there the next time.
  grid_.hDivision = hDivision_;
  grid_.vDivision = vDivision_;
  grid_.hUser = hUser;
  grid_.vUser = vUser;
  EndDialog(1);
}

// ---- CPenWidthButton and CPenWidthDlg ----

CPenWidthButton::CPenWidthButton(QWidget* parent) : QPushButton(parent) { setMinimumSize(80, 24); }

void CPenWidthButton::SetWidth(int width) {
  width_ = width;
  update();
}

void CPenWidthButton::SetColor(qvtdraw::Color color) {
  color_ = color;
  update();
}

// The line goes over the normal button face, so the base class paints first. At a width of 80 the
// margin is 4 and the line runs from x = 4 to 75. The width is used as a pixel count, with at
// least 1.
void CPenWidthButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter painter(this);
  const QRect r = rect();
  const int margin = r.width() / 20;
  QPen pen(ToQColor(color_));
  pen.setWidth(std::max(1, width_));
  painter.setPen(pen);
  painter.drawLine(r.left() + margin, r.center().y(), r.right() - margin, r.center().y());
}

namespace {
// The three arrays run in parallel: index 1 is width 5 with preview 1044 and radio button 1038.
// Index 3 in previews_ and radios_ is the user-defined entry, which has no place in these arrays.
constexpr int kPresetWidths[] = {1, 5, 8};
constexpr int kPresetButtons[] = {1121, 1044, 1125};
constexpr int kPresetRadios[] = {1037, 1038, 1039};
constexpr int kCustomRadio = 1040;
constexpr int kCustomEdit = 1041;
constexpr int kCustomButton = 1126;
constexpr int kColorButton = 1043;
}  // namespace

CPenWidthDlg::CPenWidthDlg(int width, qvtdraw::Color color, QWidget* parent)
    : qvtwin::Dialog(140, parent), width_(width), custom_(width), color_(color) {
  setWindowTitle(QStringLiteral("Linienstärke einstellen"));
  auto* layout = new QGridLayout(this);
  for (int i = 0; i < 4; ++i) {
    const bool custom = i == 3;
    auto* preview = Identified(new CPenWidthButton(this), custom ? kCustomButton : kPresetButtons[i]);
    auto* radio = Identified(new QRadioButton(custom ? QStringLiteral("Benutzerdefiniert") : QString(), this),
                            custom ? kCustomRadio : kPresetRadios[i]);
    radio->setAutoExclusive(false);
    previews_.push_back(preview);
    radios_.push_back(radio);
    layout->addWidget(radio, i, 0);
    layout->addWidget(preview, i, 1);
    // The preview and its radio button do the same, so a click on the drawn line also selects the
    // width.
    auto choose = [this, i] { i == 3 ? ChooseCustom() : ChoosePreset(i); };
    connect(preview, &QPushButton::clicked, this, choose);
    connect(radio, &QRadioButton::clicked, this, choose);
  }
  edit_ = Identified(new QLineEdit(this), kCustomEdit);
  layout->addWidget(edit_, 4, 0);
  layout->addWidget(new QLabel(QStringLiteral("(1/100 Zoll)"), this), 4, 1);
  // textEdited fires for typing but not for setText(), so ChooseCustom can fill the field without
  // running CustomEdited.
  connect(edit_, &QLineEdit::textEdited, this, [this] { CustomEdited(); });
  colorButton_ = Identified(MakeButton(kColorButton, QStringLiteral("Farbe")), kColorButton);
  layout->addWidget(colorButton_, 5, 0);
  layout->addWidget(MakeButton(1, QStringLiteral("OK"), true), 6, 0);
  layout->addWidget(MakeButton(2, QStringLiteral("Abbrechen")), 6, 1);
  chooseColor = [this](qvtdraw::Color& chosen) {
    const QColor picked = QColorDialog::getColor(ToQColor(chosen), this);
    // A cancelled colour dialog returns an invalid colour; chosen then keeps its value.
    if (!picked.isValid()) return false;
    chosen = qvtdraw::Rgb(static_cast<unsigned>(picked.red()), static_cast<unsigned>(picked.green()),
                          static_cast<unsigned>(picked.blue()));
    return true;
  };
}

void CPenWidthDlg::OnInitDialog() {
  edit_->setEnabled(false);
  for (int i = 0; i < 3; ++i) previews_[static_cast<std::size_t>(i)]->SetWidth(kPresetWidths[i]);
  previews_[3]->SetWidth(width_);
  SetAllColors();
  // A width of 5 is found at index 1 and checks that radio button. A width of 7 is no preset, so
  // the user-defined entry is chosen and its field shows 7.
  const auto* preset = std::find(std::begin(kPresetWidths), std::end(kPresetWidths), width_);
  if (preset != std::end(kPresetWidths)) {
    radios_[static_cast<std::size_t>(preset - std::begin(kPresetWidths))]->setChecked(true);
  } else {
    ChooseCustom();
  }
}

// custom_ is left alone, so going back to the user-defined entry brings back its last value.
void CPenWidthDlg::ChoosePreset(int index) {
  for (std::size_t i = 0; i < radios_.size(); ++i) radios_[i]->setChecked(static_cast<int>(i) == index);
  edit_->setEnabled(false);
  width_ = kPresetWidths[index];
}

// Takes the last accepted user-defined width, at first the one passed to the constructor, and puts
// it into the field in place of any text there.
void CPenWidthDlg::ChooseCustom() {
  for (std::size_t i = 0; i < radios_.size(); ++i) radios_[i]->setChecked(i == 3);
  edit_->setEnabled(true);
  edit_->setText(QString::number(custom_));
  width_ = custom_;
}

// Runs at each edit. Typing 12 sets the width to 1 and then to 12. Empty text, or a number outside
// 1 to 19, leaves the last accepted width in force.
void CPenWidthDlg::CustomEdited() {
  bool ok = false;
  const int value = edit_->text().trimmed().toInt(&ok);
  if (!ok || value < 1 || value > 19) return;
  custom_ = value;
  width_ = value;
  previews_[3]->SetWidth(value);
}

void CPenWidthDlg::SetAllColors() {
  for (auto* preview : previews_) preview->SetColor(color_);
  colorButton_->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color_).name()));
}

void CPenWidthDlg::OnCommand(int id) {
  if (id != kColorButton || !chooseColor) return;
  // The chooser works on a copy, so color_ and the previews change only when it answers true.
  qvtdraw::Color chosen = color_;
  if (!chooseColor(chosen)) return;
  color_ = chosen;
  SetAllColors();
}

// ---- CMapmodeDlg ----

namespace {
struct ModeChoice {
  int id;
  const char* text;
  int mode;
  bool enabled;
};
constexpr ModeChoice kModes[] = {{1244, "1/100 mm", 2, false},
                                 {1245, "1/1000 mm", 3, false},
                                 {1246, "1/100 Zoll", 4, true},
                                 {1247, "1/1000 Zoll", 5, true}};
}  // namespace

CMapmodeDlg::CMapmodeDlg(int mapMode, QWidget* parent) : qvtwin::Dialog(229, parent), mapMode_(mapMode) {
  setWindowTitle(QStringLiteral("Masseinheit festlegen"));
  auto* layout = new QVBoxLayout(this);
  for (const auto& choice : kModes) {
    auto* radio = Identified(new QRadioButton(QString::fromUtf8(choice.text), this), choice.id);
    radio->setEnabled(choice.enabled);
    layout->addWidget(radio);
    const int mode = choice.mode;
    // The mode changes with the click, before OK, so the caller has to check the dialog's result
    // before using MapMode().
    connect(radio, &QRadioButton::clicked, this, [this, mode] { mapMode_ = mode; });
  }
  layout->addWidget(MakeButton(1, QStringLiteral("OK"), true));
  layout->addWidget(MakeButton(2, QStringLiteral("Abbrechen")));
}

// A metric mode passed in is shown checked although its button is disabled. A mode outside 2 to 5
// checks nothing, and MapMode() returns it unchanged until a button is clicked.
void CMapmodeDlg::OnInitDialog() {
  for (const auto& choice : kModes)
    qvtwin::FindControlAs<QRadioButton>(this, choice.id)->setChecked(choice.mode == mapMode_);
}

// ---- the prompts ----

CPromptDlg::CPromptDlg(int templateId, const std::string& caption, const std::string& label, int labelId,
                       int editId, bool focusEdit, QWidget* parent)
    : qvtwin::Dialog(templateId, parent), editId_(editId), focusEdit_(focusEdit) {
  setWindowTitle(qvtwin::ToQString(caption));
  auto* layout = new QGridLayout(this);
  auto* text = new QLabel(qvtwin::ToQString(label), this);
  // A label id of 0 means that the label gets no id.
  if (labelId != 0) Identified(text, labelId);
  layout->addWidget(text, 0, 0, 1, 2);
  layout->addWidget(Identified(new QLineEdit(this), editId), 1, 0, 1, 2);
  layout->addWidget(MakeButton(1, QStringLiteral("OK"), true), 2, 0);
  layout->addWidget(MakeButton(2, QStringLiteral("Abbrechen")), 2, 1);
}

void CPromptDlg::OnInitDialog() {
  if (focusEdit_) Item(editId_)->setFocus();
}

// Reads the edit itself rather than a stored copy, so the dialog object must still exist when the
// caller asks.
std::string CPromptDlg::Value() const { return ItemText(editId_); }
void CPromptDlg::SetValue(const std::string& value) { SetItemText(editId_, value); }

// \xFC is the letter ü in code page 1252, which the prompts' std::string texts use. The escape
// ends there because the following r is no hex digit.
CSetIfDefDlg::CSetIfDefDlg(QWidget* parent)
    : CPromptDlg(236, "Bedingungen setzen", "Neue Bedingung f\xFCr selektierte Objekte", 0, 1216, true, parent) {}

CSetDefTypeDlg::CSetDefTypeDlg(QWidget* parent)
    : CPromptDlg(240, "Datentyp f\xFCr selektierte Objekte", "Neuer Typname f\xFCr selektierte Objekte", 0, 1274,
                 false, parent) {}

// The prompt serves as both window title and label.
CGetPropValueDlg::CGetPropValueDlg(const std::string& prompt, QWidget* parent)
    : CPromptDlg(244, prompt, prompt, 1281, 1280, true, parent) {}

}  // namespace morvui
