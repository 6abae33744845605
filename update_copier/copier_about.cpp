// The icon is painted at start-up rather than loaded: the copier has no resource files
// beside it, and a few lines of drawing keep it in the program.
#include "update_copier/copier_about.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace qvtcp {
namespace {

// The drawing below uses fixed coordinates for this size, so another value would crop the icon or
// leave it in a corner, not scale it.
constexpr int kIconSize = 32;

// Draws the outline with the caller's pen, then text lines every 3 pixels: the first sheet spans
// rows 1 to 17, which gives lines at 5, 8, 11 and 14.
void DrawSheet(QPainter& painter, const QRect& sheet, const QColor& fill) {
  painter.setBrush(fill);
  painter.drawRect(sheet);
  for (int y = sheet.top() + 4; y < sheet.bottom() - 2; y += 3)
    painter.drawLine(sheet.left() + 2, y, sheet.right() - 2, y);
}

}  // namespace

QIcon CopierIcon() {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(Qt::black, 1));
  DrawSheet(painter, QRect(1, 1, 13, 17), QColor(255, 255, 224));
  DrawSheet(painter, QRect(17, 13, 13, 17), QColor(224, 240, 255));
  // The arrow starts below the first sheet, which ends at row 17, and its tip at (17, 22) meets
  // the left edge of the second.
  painter.setPen(QPen(QColor(0, 128, 0), 2));
  painter.drawLine(9, 22, 15, 22);
  painter.drawLine(9, 19, 9, 22);
  painter.setBrush(QColor(0, 128, 0));
  painter.drawPolygon(QPolygon({QPoint(14, 19), QPoint(14, 25), QPoint(17, 22)}));
  painter.end();
  return QIcon(pixmap);
}

void AddAboutItem(QWidget& window) {
  if (qvtwin::LoadStringResource(kAboutText).empty())
    qvtwin::SetStringResource(kAboutText, qvtwin::FromQString(QString::fromUtf8("Inf&o über QVTCP...")));
  auto* separator = new QAction(&window);
  separator->setSeparator(true);
  window.addAction(separator);
  auto* about = new QAction(qvtwin::ToQString(qvtwin::LoadStringResource(kAboutText)), &window);
  qvtwin::SetCommandId(about, kAboutCommand);
  // With the window as context the connection ends with it, so the captured reference is not used
  // after the window is gone.
  QObject::connect(about, &QAction::triggered, &window, [&window] { ShowAboutBox(&window); });
  window.addAction(about);
  window.setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ShowAboutBox(QWidget* parent) {
  qvtwin::Dialog box(kAboutTemplate, parent);
  box.setWindowTitle(QString::fromUtf8("Info über QVTCP"));
  auto* layout = new QHBoxLayout(&box);
  auto* icon = new QLabel;
  icon->setPixmap(CopierIcon().pixmap(kIconSize, kIconSize));
  qvtwin::SetControlId(icon, kIconResource);
  layout->addWidget(icon, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->addWidget(new QLabel("QVTCP Version 1.0"));
  column->addWidget(box.MakeButton(qvtwin::kIdOk, "OK", true), 0, Qt::AlignRight);
  // The column had no parent until here; now its label becomes a child of the box and is freed
  // with it.
  layout->addLayout(column);
  box.DoModal();
}

}  // namespace qvtcp
