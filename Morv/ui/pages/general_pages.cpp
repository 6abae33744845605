/*
 * Edits what print items have in common (symbol, visibility, levels, bounds and condition), and on
 * pages of their own an item's comment and the text of a text item. Constructors read the item
 * into widgets and Store writes the widgets back; the item is held by reference and must outlive
 * its page. On the general page Check must succeed before Store, which parses the same number
 * fields again without testing the result.
 */
#include "Morv/ui/pages/general_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace morvpages {
CPrintItemProp::CPrintItemProp(CPrintItem& item)
    : ItemPage(QStringLiteral("CPrintItemProp"), QStringLiteral("Allgemein")), item_(item) {
  const CRect& r = item.Frame().GetBounds();
  symbol_ = NewTextEdit(this, QStringLiteral("symbol"), item.GetSymbol());
  invisible_ = new QCheckBox(QStringLiteral("unsichtbar"), this);
  invisible_->setObjectName(QStringLiteral("invisible"));
  invisible_->setChecked(item.Flags().Is(kItemInvisible));
  conditional_ = new QCheckBox(QStringLiteral("bedingt unsichtbar"), this);
  conditional_->setObjectName(QStringLiteral("conditionallyInvisible"));
  conditional_->setChecked(item.Flags().Is(kItemConditionallyInvisible));
  invisibleWhen_ = new ScriptText(this, QStringLiteral("invisibleWhen"), item.Access().GetInvisibleText());
  // The first state is set by hand because the box was checked before the connection exists; later
  // changes follow the box.
  invisibleWhen_->setEnabled(conditional_->isChecked());
  connect(conditional_, &QCheckBox::toggled, invisibleWhen_, &QWidget::setEnabled);
  displayLevel_ = NewNumberEdit(this, QStringLiteral("displayLevel"), item.Access().GetDisplayLevel(), false);
  changeLevel_ = NewNumberEdit(this, QStringLiteral("changeLevel"), item.Access().GetChangeLevel(), false);
  left_ = NewNumberEdit(this, QStringLiteral("left"), r.left, true);
  right_ = NewNumberEdit(this, QStringLiteral("right"), r.right, true);
  bottom_ = NewNumberEdit(this, QStringLiteral("bottom"), r.bottom, true);
  top_ = NewNumberEdit(this, QStringLiteral("top"), r.top, true);
  condition_ = NewTextEdit(this, QStringLiteral("condition"), item.Access().GetConditionText());

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Symbol"), symbol_);
  form->addRow(invisible_);
  form->addRow(conditional_);
  form->addRow(QStringLiteral("Unsichtbar wenn\n(Makro - INT Ausdruck)"), invisibleWhen_);
  form->addRow(QStringLiteral("Anzeigeebene    :"), displayLevel_);
  form->addRow(QStringLiteral("Änderungsebene :"), changeLevel_);
  auto* position = new QGroupBox(QStringLiteral("Position/Größe"), this);
  auto* grid = new QGridLayout(position);
  grid->addWidget(left_, 1, 0);
  grid->addWidget(bottom_, 0, 1);
  grid->addWidget(right_, 1, 2);
  grid->addWidget(top_, 2, 1);
  form->addRow(position);
  form->addRow(QStringLiteral("Bedingung :"), condition_);
  setLayout(form);
}

QString CPrintItemProp::Check() const {
  // The first field that fails decides the message, and an empty string means all are accepted.
  // Levels run from 0 to 9, while the edges may be any int, negative ones included, as their
  // fields are created to allow a sign.
  for (const QLineEdit* level : {displayLevel_, changeLevel_}) {
    if (!NumberIn(*level, 0, 9)) return RangeMessage(0, 9);
  }
  for (const QLineEdit* edge : {left_, right_, bottom_, top_}) {
    if (!NumberIn(*edge, kMinInt, kMaxInt)) return IntegerMessage();
  }
  return {};
}

void CPrintItemProp::Store() {
  item_.SetSymbol(ToC(symbol_->text()));
  // The new word is worked out before the reset below, which clears the word it is read from. Bits
  // other than the two invisibility bits are carried over, so the reset does not lose them.
  std::uint32_t flags = item_.Flags().GetFlags() & ~(kItemInvisible | kItemConditionallyInvisible);
  if (invisible_->isChecked()) flags |= kItemInvisible;
  if (conditional_->isChecked()) flags |= kItemConditionallyInvisible;
  item_.Flags().ResetFlag(~0u);
  item_.Flags().SetFlag(flags);
  // The expression is stored even while its box is unchecked and the field disabled, so switching
  // the condition off does not lose the text.
  item_.Access().SetInvisibleText(invisibleWhen_->Value());
  // The dereference relies on Check having accepted the same text; this range and the one there
  // must be changed together.
  item_.Access().SetDisplayLevel(*NumberIn(*displayLevel_, 0, 9));
  item_.Access().SetChangeLevel(*NumberIn(*changeLevel_, 0, 9));
  CRect r = item_.Frame().GetBounds();
  r.left = *NumberIn(*left_, kMinInt, kMaxInt);
  r.right = *NumberIn(*right_, kMinInt, kMaxInt);
  r.bottom = *NumberIn(*bottom_, kMinInt, kMaxInt);
  r.top = *NumberIn(*top_, kMinInt, kMaxInt);
  // The rectangle is completed in a local copy and handed over in one call, so the frame is not
  // given a mixture of old and new edges.
  item_.Frame().SetRect(r);
  item_.Access().SetConditionText(ToC(condition_->text()));
}

// This page has the same object name and caption as TextCommentPage but is bound to a print item
// and writes its page text directly, without a callback.
CCommentPropPage::CCommentPropPage(CPrintItem& item)
    : ItemPage(QStringLiteral("CCommentPropPage"), QStringLiteral("Kommentar")), item_(item) {
  comment_ = new ScriptText(this, QStringLiteral("comment"), item.Access().GetPageText());
  auto* frame = new QGroupBox(QStringLiteral("Kommentare"), this);
  (new QVBoxLayout(frame))->addWidget(comment_);
  (new QVBoxLayout(this))->addWidget(frame);
}

void CCommentPropPage::Store() { item_.Access().SetPageText(comment_->Value()); }

CPrintTextProp::CPrintTextProp(CPrintText& item)
    : ItemPage(QStringLiteral("CPrintTextProp"), QStringLiteral("Text")), item_(item) {
  text_ = new ScriptText(this, QStringLiteral("text"), item.GetText());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Text :"), this));
  layout->addWidget(text_);
}

// The text goes back as the editor returns it; an empty text is stored too, as this page adds no
// check of its own.
void CPrintTextProp::Store() { item_.SetText(text_->Value()); }

}  // namespace morvpages
