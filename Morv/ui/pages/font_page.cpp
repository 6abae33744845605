/*
 * Edits the font, colours, colour macros, alignment and transparent bit of a text item. The
 * constructor copies the item's values into members and widgets, the dialogs change the copies
 * format_, bkColor_, textMacro_ and bkMacro_, and ShowColors brings the face name and colour
 * samples up to date. Store alone writes to the item, so leaving the page without it changes
 * nothing there. Alignment and colour ids can open in a narrowed form, so Store compares them with
 * what was opened and writes them just when they differ.
 */
#include "Morv/ui/pages/font_page.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "Qvtappl/print/char_format_font.h"

namespace morvpages {
namespace {

constexpr char kEmptyColorMacro[] = "RETURN 0;";
// These are values of the low three bits of the alignment word, not single flags: centre (6)
// contains the bit of right (2), so they must be compared as a whole.
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 2;
constexpr int kAlignCentre = 6;
// The font dialog works in pixels of a screen of this resolution.
constexpr int kDialogPixelsPerInch = 96;

// The lowest byte is red, the next green, the third blue: 0x0080FF gives red 255, green 128, blue
// 0. FromQColor packs the bytes in the same order and leaves the top byte zero.
QColor ToQColor(RGBCOLOR c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
RGBCOLOR FromQColor(const QColor& c) {
  return static_cast<RGBCOLOR>(c.red()) | (static_cast<RGBCOLOR>(c.green()) << 8) |
         (static_cast<RGBCOLOR>(c.blue()) << 16);
}

QSpinBox* NewColorId(QWidget* parent, const QString& name, std::int32_t id) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(-1, 24);
  // An id beyond the range opens at its nearest end, so 40 shows as 24. Store repeats this clamp
  // to recognise an untouched box, so both must use the same limits as the range above.
  box->setValue(std::clamp(id, -1, 24));
  return box;
}

void PaintSample(QPushButton* button, RGBCOLOR color) {
  button->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

}  // namespace

CColorMacroDlg::CColorMacroDlg(const CString& macro, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CColorMacroDlg"));
  setWindowTitle(QStringLiteral("Makro für Farbauswahl"));
  text_ = new ScriptText(this, QStringLiteral("macro"), macro.empty() ? CString(kEmptyColorMacro) : macro);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
}

CString CColorMacroDlg::Macro() const {
  // The cast holds because the constructor puts a ScriptText into text_, although the member is
  // declared as the plainer type.
  CString macro = static_cast<ScriptText*>(text_)->Value();
  return macro == kEmptyColorMacro ? CString() : macro;
}

CPrintFontProp::CPrintFontProp(CPrintFont& item, bool formView)
    : ItemPage(QStringLiteral("CPrintFontProp"), QStringLiteral("Zeichensatz")),
      item_(item),
      formView_(formView),
      bkColor_(item.Look().GetBkColor()),
      textMacro_(item.Look().GetTextColorText()),
      bkMacro_(item.Look().GetBkColorText()) {
  format_ = item.GetCharFormat();
  const int low = item.Look().GetTextAlign() & 7;
  // The upper bits of the word are ignored here: 14 & 7 is 6 and opens as centred. Low values
  // other than 2 and 6 open as left.
  openedAlign_ = low == kAlignRight ? kAlignRight : low == kAlignCentre ? kAlignCentre : kAlignLeft;

  face_ = new QLabel(this);
  face_->setObjectName(QStringLiteral("face"));
  auto* change = new QPushButton(QStringLiteral("Ändern"), this);
  change->setObjectName(QStringLiteral("changeFont"));
  connect(change, &QPushButton::clicked, this, [this] { ChooseFont(); });

  auto* textColor = new QPushButton(QStringLiteral("Vordergrundfarbe"), this);
  textColor->setObjectName(QStringLiteral("textColor"));
  textColorButton_ = new QPushButton(this);
  textColorButton_->setObjectName(QStringLiteral("textColorSample"));
  textId_ = NewColorId(this, QStringLiteral("textColorId"), item.Look().GetTextColorIndex());
  auto* textMacro = new QPushButton(QStringLiteral("Makro"), this);
  textMacro->setObjectName(QStringLiteral("textColorMacro"));
  auto* bkColor = new QPushButton(QStringLiteral("Hintergrundfarbe"), this);
  bkColor->setObjectName(QStringLiteral("bkColor"));
  bkColorButton_ = new QPushButton(this);
  bkColorButton_->setObjectName(QStringLiteral("bkColorSample"));
  bkId_ = NewColorId(this, QStringLiteral("bkColorId"), item.Look().GetBkColorIndex());
  auto* bkMacro = new QPushButton(QStringLiteral("Makro"), this);
  bkMacro->setObjectName(QStringLiteral("bkColorMacro"));

  auto pickText = [this] {
    const QColor c = QColorDialog::getColor(ToQColor(format_.crTextColor), this);
    if (c.isValid()) {
      format_.crTextColor = FromQColor(c);
      // The mask names the colour as set, and the automatic colour effect is cleared because with
      // it the format's own colour would not apply.
      format_.dwMask |= CFM_COLOR;
      format_.dwEffects &= ~static_cast<std::uint32_t>(CFE_AUTOCOLOR);
    }
    ShowColors();
  };
  auto pickBk = [this] {
    const QColor c = QColorDialog::getColor(ToQColor(bkColor_), this);
    // The background has no mask or effect bits to keep in step; a cancelled dialog returns an
    // invalid colour and leaves it as it was.
    if (c.isValid()) bkColor_ = FromQColor(c);
    ShowColors();
  };
  connect(textColor, &QPushButton::clicked, this, pickText);
  connect(textColorButton_, &QPushButton::clicked, this, pickText);
  connect(bkColor, &QPushButton::clicked, this, pickBk);
  connect(bkColorButton_, &QPushButton::clicked, this, pickBk);
  // An id other than -1 takes the colour from the system palette, so the own colour is
  // not chosen then.
  auto enableColors = [this, textColor, bkColor] {
    textColor->setEnabled(textId_->value() == -1);
    textColorButton_->setEnabled(textId_->value() == -1);
    bkColor->setEnabled(bkId_->value() == -1);
    bkColorButton_->setEnabled(bkId_->value() == -1);
  };
  connect(textId_, &QSpinBox::valueChanged, this, enableColors);
  connect(bkId_, &QSpinBox::valueChanged, this, enableColors);
  // EditMacro takes the member by reference, so one function serves both macros and changes the
  // page's copy, not the item.
  connect(textMacro, &QPushButton::clicked, this, [this] { EditMacro(textMacro_); });
  connect(bkMacro, &QPushButton::clicked, this, [this] { EditMacro(bkMacro_); });

  left_ = new QRadioButton(QStringLiteral("Linksbündig"), this);
  left_->setObjectName(QStringLiteral("alignLeft"));
  right_ = new QRadioButton(QStringLiteral("Rechtsbündig"), this);
  right_->setObjectName(QStringLiteral("alignRight"));
  centre_ = new QRadioButton(QStringLiteral("Zentriert"), this);
  centre_->setObjectName(QStringLiteral("alignCentre"));
  (openedAlign_ == kAlignRight ? right_ : openedAlign_ == kAlignCentre ? centre_ : left_)->setChecked(true);
  transparent_ = new QCheckBox(QStringLiteral("Transparent"), this);
  transparent_->setObjectName(QStringLiteral("transparent"));
  transparent_->setChecked(item.Flags().Is(kItemTransparent));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Zeichensatz :"), this), 0, 0);
  grid->addWidget(face_, 0, 1, 1, 2);
  grid->addWidget(change, 0, 3);
  grid->addWidget(textColor, 1, 0);
  grid->addWidget(textColorButton_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("ID:"), this), 1, 2);
  grid->addWidget(textId_, 1, 3);
  grid->addWidget(textMacro, 1, 4);
  grid->addWidget(bkColor, 2, 0);
  grid->addWidget(bkColorButton_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("ID:"), this), 2, 2);
  grid->addWidget(bkId_, 2, 3);
  grid->addWidget(bkMacro, 2, 4);
  grid->addWidget(left_, 3, 0);
  grid->addWidget(right_, 3, 1);
  grid->addWidget(centre_, 3, 2);
  grid->addWidget(transparent_, 4, 0);
  // The id boxes got their values before the handlers were connected, so the buttons' first state
  // has to be set by hand.
  enableColors();
  ShowColors();
}

void CPrintFontProp::ShowColors() {
  face_->setText(ToQ(format_.szFaceName));
  PaintSample(textColorButton_, format_.crTextColor);
  PaintSample(bkColorButton_, bkColor_);
}

void CPrintFontProp::ChooseFont() {
  // Qt lists the fonts it can print with among the screen fonts, so a form view needs no
  // second list.
  (void)formView_;
  LogicalFont logical;
  CharFormatToLogFont(logical, format_, 1, 0, kDialogPixelsPerInch);
  QFont font(ToQ(logical.lfFaceName));
  // In a logical font the sign of the height tells character height from cell height, while Qt
  // takes a positive size. Zero asks for a default height, so no size is passed on then.
  if (logical.lfHeight != 0) font.setPixelSize(std::abs(logical.lfHeight));
  // Qt gets just bold or not bold: weight 400 opens as normal, 600 and 700 as bold.
  font.setBold(logical.lfWeight > 500);
  font.setItalic(logical.lfItalic != 0);
  font.setUnderline(logical.lfUnderline != 0);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font, this, QStringLiteral("Schriftart"));
  if (!ok) return;
  // Qt reports a pixel size of -1 for a font set in points, so the points are converted: 12 points
  // give 12 * 96 / 72 = 16 pixels, and 10 points give 13.33, rounded to 13.
  const int pixels = chosen.pixelSize() > 0 ? chosen.pixelSize()
                                            : static_cast<int>(chosen.pointSizeF() * kDialogPixelsPerInch / 72.0 + 0.5);
  // The negative height marks it as character height, not cell height.
  logical.lfHeight = -pixels;
  logical.lfWeight = chosen.bold() ? kFontWeightBold : kFontWeightNormal;
  logical.lfItalic = chosen.italic() ? 1 : 0;
  logical.lfUnderline = chosen.underline() ? 1 : 0;
  // The name is cut one short of the buffer. Together with the zero fill this leaves a terminating
  // zero and no rest of a longer previous name.
  const CString face = ToC(chosen.family()).substr(0, kFaceNameSize - 1);
  std::fill(std::begin(logical.lfFaceName), std::end(logical.lfFaceName), '\0');
  std::copy(face.begin(), face.end(), logical.lfFaceName);
  LogFontToCharFormat(logical, format_, 1, 0, kDialogPixelsPerInch);
  // The item takes the format by merging what its mask names: the chosen font names all
  // it set, or an item that had no font of its own would keep none.
  format_.dwMask |= CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  ShowColors();
}

void CPrintFontProp::EditMacro(CString& macro) {
  // The dialog works on its own text, so the macro changes on OK and stays as it was on cancel.
  CColorMacroDlg dialog(macro, this);
  if (dialog.exec() == QDialog::Accepted) macro = dialog.Macro();
}

int CPrintFontProp::ChosenAlign() const {
  return right_->isChecked() ? kAlignRight : centre_->isChecked() ? kAlignCentre : kAlignLeft;
}

void CPrintFontProp::Store() {
  item_.GetCharFormat() = format_;
  // An untouched choice keeps the stored alignment word as it was.
  if (ChosenAlign() != openedAlign_) item_.Look().SetTextAlign(ChosenAlign() | kTextAlignKeep);
  item_.Look().SetBkColor(bkColor_);
  // An id outside the range opens clamped; it stays as stored unless the user chose one.
  if (bkId_->value() != std::clamp(item_.Look().GetBkColorIndex(), -1, 24)) item_.Look().SetBkColorIndex(bkId_->value());
  if (textId_->value() != std::clamp(item_.Look().GetTextColorIndex(), -1, 24)) item_.Look().SetTextColorIndex(textId_->value());
  if (transparent_->isChecked()) {
    item_.Flags().SetFlag(kItemTransparent);
  } else {
    item_.Flags().ResetFlag(kItemTransparent);
  }
  item_.Look().SetTextColorText(textMacro_);
  item_.Look().SetBkColorText(bkMacro_);
}

}  // namespace morvpages
