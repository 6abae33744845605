/*
 * Builds the preview's button bar and turns clicks and letter keys into calls on the view. Buttons
 * are found by number, which is stored as their object name, so clicks, keys and enabling all go
 * through the same lookup. The view reports back through ShowPageCount, UpdatePageButtons and
 * DocumentComplete, which set the page texts and decide which buttons may be pressed. Keys click
 * the button instead of calling the view, so a disabled button also blocks its letter.
 */
#include "Qvt/printview/preview_tool.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "Qvt/printview/print_options_dialog.h"
#include "Qvt/printview/print_view.h"

QVTPrintPreViewTool::QVTPrintPreViewTool(QVTPrintView& view, QWidget* parent)
    : QDialog(parent), view_(view), options_(new CPrintOptionsDlg(this)) {
  // The bar is part of its preview's window: it moves, hides and closes with it, and
  // never stands outside the frame as a window of its own.
  if (parent != nullptr) setWindowFlags(Qt::Widget);
  setWindowTitle(QStringLiteral("Druckvorschau"));
  setObjectName(QString::number(kTemplate));
  // Two rows keep the bar narrower than the frame.
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(4, 4, 4, 4);
  auto* row = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  rows->addLayout(row);
  rows->addLayout(second);
  // The order of these calls is the order on the bar, and the letter after each "&" is the one
  // HandleKey maps to the same button.
  AddButton(kPrint, QStringLiteral("&Drucken"));
  AddButton(kOptions, QStringLiteral("&Optionen"));
  AddButton(kFirst, QStringLiteral("&Erste"));
  AddButton(kNext, QStringLiteral("&Nächste"));
  AddButton(kPrevious, QStringLiteral("&Vorhergehende"));
  AddButton(kLast, QStringLiteral("&Letzte"));
  AddButton(kZoomIn, QStringLiteral("Ver&grössern"));
  AddButton(kZoomOut, QStringLiteral("Ver&kleinern"));
  AddButton(kClose, QStringLiteral("&Schliessen"));
  int placed = 0;
  // Children come in the order they were created: the first five, Drucken to Vorhergehende, fill
  // the upper row, the other four the lower. The search stays with direct children, so that
  // buttons inside the options dialog, itself a child of the bar, are not moved.
  for (QPushButton* b : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
    (placed++ < 5 ? row : second)->addWidget(b);
  row->addStretch();
  second->addWidget(new QLabel(QStringLiteral("Seite :")));
  pageNumber_ = new QLabel;
  pageNumber_->setObjectName(QString::number(kPageNumber));
  second->addWidget(pageNumber_);
  second->addWidget(new QLabel(QStringLiteral("von")));
  pageCountText_ = new QLabel;
  pageCountText_->setObjectName(QString::number(kPageCount));
  second->addWidget(pageCountText_);
  second->addStretch();
  // Nothing to turn or print yet; zooming and closing work from the start.
  for (int id : {kNext, kPrevious, kLast, kFirst, kPrint, kOptions}) Button(id)->setEnabled(false);

  // The view gets a pointer to a local copy, which is valid only until this handler returns.
  connect(Button(kPrint), &QPushButton::clicked, this, [this] {
    PrintOptions options = options_->Options();
    view_.PrintAndClose(&options);
  });
  connect(Button(kClose), &QPushButton::clicked, this, [this] { view_.ClosePreview(); });
  // A page turned by a button gives the pages the keyboard again.
  struct PageTurn {
    int button;
    void (QVTPrintView::*turn)();
  };
  for (const PageTurn t : {PageTurn{kNext, &QVTPrintView::NextPage}, PageTurn{kPrevious, &QVTPrintView::PreviousPage},
                           PageTurn{kFirst, &QVTPrintView::FirstPage}, PageTurn{kLast, &QVTPrintView::LastPage}}) {
    // The method pointer is captured by value, because t is gone when the click comes.
    connect(Button(t.button), &QPushButton::clicked, this, [this, turn = t.turn] {
      (view_.*turn)();
      view_.FocusPages();
    });
  }
  connect(Button(kZoomIn), &QPushButton::clicked, this, [this] { Zoom(true); });
  connect(Button(kZoomOut), &QPushButton::clicked, this, [this] { Zoom(false); });
  connect(Button(kOptions), &QPushButton::clicked, this, [this] { RunOptions(); });
}

QVTPrintPreViewTool::~QVTPrintPreViewTool() = default;

QPushButton* QVTPrintPreViewTool::AddButton(int id, const QString& text) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(QString::number(id));
  // Buttons in a dialog are auto-default by themselves, and Enter could then press one of them.
  button->setAutoDefault(false);
  return button;
}

// Gives null for a number no button was made with, and the callers use the result unchecked: pass
// only numbers given to AddButton.
QPushButton* QVTPrintPreViewTool::Button(int id) const {
  return findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void QVTPrintPreViewTool::DocumentComplete() {
  if (!printingEnabled_) return;
  Button(kPrint)->setEnabled(true);
  Button(kOptions)->setEnabled(true);
}

void QVTPrintPreViewTool::ShowPageCount(int count) { UpdatePageButtons(count, view_.CurrentPage()); }

// On page 1 of 5 the next, last and first buttons are on and the previous one is off; with page 0
// of 0 all four are off.
void QVTPrintPreViewTool::UpdatePageButtons(int count, int current) {
  Button(kNext)->setEnabled(current < count);
  Button(kLast)->setEnabled(current < count);
  Button(kPrevious)->setEnabled(current > 1);
  Button(kFirst)->setEnabled(current > 0);
  pageNumber_->setText(QString::number(current));
  pageCountText_->setText(QString::number(count));
  // Kept for RunOptions, which offers it as the last page.
  pageCount_ = count;
}

// The view returns true when it has reached the end of its zoom range; that button is then
// switched off. Any step leads away from the opposite end, so the other button is switched on
// again.
void QVTPrintPreViewTool::Zoom(bool in) {
  const bool limit = in ? view_.ZoomIn() : view_.ZoomOut();
  view_.FocusPages();
  QPushButton* same = Button(in ? kZoomIn : kZoomOut);
  QPushButton* other = Button(in ? kZoomOut : kZoomIn);
  other->setEnabled(true);
  if (limit) same->setEnabled(false);
}

void QVTPrintPreViewTool::RunOptions() {
  // A last page of 0 means no limit. With 12 pages it is shown as 12 in the dialog; a number
  // already set is left alone.
  if (options_->Options().lastPage == 0) options_->Options().lastPage = pageCount_;
  options_->exec();
}

// Qt calls this when a dialog is dismissed. The base version would hide the bar alone, so the
// whole preview is closed instead.
void QVTPrintPreViewTool::reject() { view_.ClosePreview(); }

// True means the key belongs to the bar, even when its button is disabled and nothing happens; the
// caller then does not pass it on.
bool QVTPrintPreViewTool::HandleKey(int key) {
  int button = 0;
  switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_S: button = kClose; break;
    case Qt::Key_D: button = kPrint; break;
    case Qt::Key_E: button = kFirst; break;
    case Qt::Key_G: button = kZoomIn; break;
    case Qt::Key_K: button = kZoomOut; break;
    case Qt::Key_L: button = kLast; break;
    case Qt::Key_N: button = kNext; break;
    case Qt::Key_O: button = kOptions; break;
    case Qt::Key_V: button = kPrevious; break;
    default: return false;
  }
  // A letter does what its button does, and only while the button may be pressed.
  if (QPushButton* b = Button(button); b->isEnabled()) b->click();
  return true;
}

void QVTPrintPreViewTool::keyPressEvent(QKeyEvent* event) {
  // The modifiers are tested first because HandleKey already acts on the key. Shift and Alt are
  // let through; a combination with Ctrl, for example, goes to QDialog.
  if ((event->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier)) == 0 && HandleKey(event->key())) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
