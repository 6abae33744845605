/*
 * Lets the user edit a line's pen width and colour, and a bitmap's file, name expression and fit
 * bits. Both pages keep a reference to their item, so the item must outlive them; they read it in
 * the constructor and write it back in Store. Until then the changes live in the widgets and, for
 * the line, in width_ and color_. The width is edited in the units shown: DevSize converts it on
 * opening and LogSize converts it back, both with the same mapping mode.
 */
#include "Morv/ui/pages/drawing_pages.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "Qvtappl/tools/tools_device.h"

namespace morvpages {
namespace {

// Preset i goes into grid row i + 1, and the custom choice is fixed in row 4, so a fourth preset
// would need the rows below it moved down.
constexpr std::array<int, 3> kPresetWidths = {1, 5, 8};
constexpr int kMaxCustomWidth = 19;
constexpr std::int32_t kKeepAspect = 1;
constexpr std::int32_t kKeepOriginalSize = 2;

}  // namespace

// width_ starts from openedWidth_, which works because openedWidth_ is declared before it in the
// class; members are initialised in declaration order.
CPrintLineProp::CPrintLineProp(CPrintLine& item, int mappingMode)
    : ItemPage(QStringLiteral("CPrintLineProp"), QStringLiteral("Linienstärke")),
      item_(item),
      mappingMode_(mappingMode),
      openedWidth_(DevSize(CSize{item.GetPenWidth(), 0}, mappingMode).cx),
      width_(openedWidth_),
      color_(item.GetColor()) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("(1/100 Zoll)"), this), 0, 0, 1, 2);
  bool preset = false;
  for (std::size_t i = 0; i < kPresetWidths.size(); ++i) {
    const int w = kPresetWidths[i];
    auto* radio = new QRadioButton(this);
    radio->setObjectName(QStringLiteral("preset%1").arg(w));
    auto* button = new QPushButton(QString::number(w), this);
    button->setObjectName(QStringLiteral("presetButton%1").arg(w));
    // The button beside a preset only checks its radio button; the width itself is taken in the
    // toggled handler, so both ways of choosing share one path.
    connect(button, &QPushButton::clicked, radio, [radio] { radio->setChecked(true); });
    connect(radio, &QRadioButton::toggled, this, [this, w](bool on) {
      if (on) width_ = w;
    });
    if (w == openedWidth_) {
      radio->setChecked(true);
      preset = true;
    }
    grid->addWidget(radio, static_cast<int>(i) + 1, 0);
    grid->addWidget(button, static_cast<int>(i) + 1, 1);
  }
  custom_ = new QRadioButton(QStringLiteral("Benutzerdefiniert"), this);
  custom_->setObjectName(QStringLiteral("custom"));
  customWidth_ = NewNumberEdit(this, QStringLiteral("customWidth"), preset ? 0 : openedWidth_, false);
  if (preset) customWidth_->clear();
  customWidth_->setEnabled(!preset);
  // The custom radio is checked before its handlers are connected, so an opened width such as 30
  // does not pass through the 1 to 19 test and stays in width_ as it was.
  if (!preset) custom_->setChecked(true);
  connect(custom_, &QRadioButton::toggled, customWidth_, &QWidget::setEnabled);
  // Only a whole number 1 to 19 is taken; anything else leaves the previous width.
  auto takeCustom = [this] {
    if (!custom_->isChecked()) return;
    if (auto w = NumberIn(*customWidth_, 1, kMaxCustomWidth)) width_ = *w;
  };
  // The width follows the typing: entering 12 takes 1 and then 12, while entering 25 takes 2 and
  // then refuses 25, leaving 2. The radio's own signal is connected too, so a number already in
  // the field counts once the custom choice is selected again.
  connect(customWidth_, &QLineEdit::textChanged, this, takeCustom);
  connect(custom_, &QRadioButton::toggled, this, takeCustom);
  grid->addWidget(custom_, 4, 0);
  grid->addWidget(customWidth_, 4, 1);
  auto* color = new QPushButton(QStringLiteral("Farbe"), this);
  color->setObjectName(QStringLiteral("color"));
  connect(color, &QPushButton::clicked, this, [this] {
    // Red sits in the lowest byte, then green, then blue: 0x0080FF opens as red 255, green 128,
    // blue 0.
    const QColor c = QColorDialog::getColor(QColor(color_ & 0xFF, (color_ >> 8) & 0xFF, (color_ >> 16) & 0xFF), this);
    if (c.isValid()) {
      color_ = static_cast<RGBCOLOR>(c.red()) | (static_cast<RGBCOLOR>(c.green()) << 8) |
               (static_cast<RGBCOLOR>(c.blue()) << 16);
    }
  });
  grid->addWidget(color, 5, 0);
}

void CPrintLineProp::Store() {
  // Converting an untouched width back could round it away from what was stored.
  if (width_ != openedWidth_) item_.SetPenWidth(LogSize(CSize{width_, 0}, mappingMode_).cx);
  item_.SetColor(color_);
}

CPrintBitmapProp::CPrintBitmapProp(CPrintBitmap& item)
    : ItemPage(QStringLiteral("CPrintBitmapProp"), QStringLiteral("Bitmap")), item_(item) {
  file_ = NewTextEdit(this, QStringLiteral("fileName"), item.GetFileName());
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QStringLiteral("browse"));
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, QString(), file_->text(),
                                                      QStringLiteral("Bitmapdateien *.bmp *.jpg *.gif (*.bmp *.jpg *.gif)"));
    // A cancelled file dialog returns an empty path, and the name already entered then stays.
    if (!path.isEmpty()) file_->setText(path);
  });
  expression_ = new ScriptText(this, QStringLiteral("dynamicAssignment"), item.GetDynamicAssignment());
  keepAspect_ = new QCheckBox(QStringLiteral("Grössenverhältnis beibehalten"), this);
  keepAspect_->setObjectName(QStringLiteral("keepAspect"));
  keepAspect_->setChecked((item.GetFitFlags() & kKeepAspect) != 0);
  keepSize_ = new QCheckBox(QStringLiteral("Originalgrösse beibehalten"), this);
  keepSize_->setObjectName(QStringLiteral("keepOriginalSize"));
  keepSize_->setChecked((item.GetFitFlags() & kKeepOriginalSize) != 0);
  auto* form = new QFormLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(file_);
  row->addWidget(browse);
  form->addRow(QStringLiteral("Datei :"), row);
  form->addRow(QStringLiteral("Dynamische Zuweisung\n(Makro - STRING Ausdruck)"), expression_);
  form->addRow(keepAspect_);
  form->addRow(keepSize_);
}

void CPrintBitmapProp::Store() {
  item_.SetFileName(ToC(file_->text()));
  item_.SetDynamicAssignment(expression_->Value());
  // The two known bits are cleared first and the others kept: stored flags 7 with just the aspect
  // box checked become 4 and then 5.
  std::int32_t flags = item_.GetFitFlags() & ~(kKeepAspect | kKeepOriginalSize);
  if (keepAspect_->isChecked()) flags |= kKeepAspect;
  if (keepSize_->isChecked()) flags |= kKeepOriginalSize;
  item_.SetFitFlags(flags);
}

}  // namespace morvpages
