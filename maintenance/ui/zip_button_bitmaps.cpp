// The zip button's pictures: a parcel whose zip fastener runs down its middle; pressed it
// sits one pixel lower and right, focused it is framed, disabled it is grey.
#include "maintenance/ui/zip_button_bitmaps.h"

#include <QPainter>

namespace qvtserv {
namespace {

constexpr int kBitmapWidth = 40;
constexpr int kBitmapHeight = 28;

}  // namespace

const char* ZipButtonBitmapName(ZipButtonState state) {
  switch (state) {
    case ZipButtonState::kUp: return "ZIPBUTTONU";
    case ZipButtonState::kDown: return "ZIPBUTTOND";
    case ZipButtonState::kFocus: return "ZIPBUTTONF";
    case ZipButtonState::kDisabled: return "ZIPBUTTONX";
  }
  return "ZIPBUTTONU";
}

QPixmap ZipButtonBitmap(ZipButtonState state) {
  QPixmap bitmap(kBitmapWidth, kBitmapHeight);
  bitmap.fill(Qt::transparent);
  QPainter painter(&bitmap);
  const bool disabled = state == ZipButtonState::kDisabled;
  const int shift = state == ZipButtonState::kDown ? 1 : 0;
  const QColor ink = disabled ? QColor(128, 128, 128) : QColor(0, 0, 0);
  const QColor parcel = disabled ? QColor(212, 212, 212) : QColor(214, 170, 90);
  const QColor fastener = disabled ? QColor(160, 160, 160) : QColor(70, 70, 160);
  const QRect box(8 + shift, 3 + shift, 24, 22);
  painter.setPen(QPen(ink, 1));
  painter.setBrush(parcel);
  painter.drawRect(box);
  // The fastener: teeth to either side of the middle line, and its pull at the top.
  const int middle = box.center().x();
  painter.setPen(QPen(fastener, 1));
  for (int y = box.top() + 5; y < box.bottom() - 1; y += 2) {
    painter.drawLine(middle - 2, y, middle, y);
    painter.drawLine(middle + 1, y + 1, middle + 3, y + 1);
  }
  painter.setBrush(fastener);
  painter.drawRect(middle - 2, box.top() + 1, 4, 3);
  if (state == ZipButtonState::kFocus) {
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(1, 1, kBitmapWidth - 3, kBitmapHeight - 3);
  }
  painter.end();
  return bitmap;
}

QIcon ZipButtonIcon() {
  QIcon icon;
  icon.addPixmap(ZipButtonBitmap(ZipButtonState::kUp), QIcon::Normal);
  icon.addPixmap(ZipButtonBitmap(ZipButtonState::kFocus), QIcon::Active);
  icon.addPixmap(ZipButtonBitmap(ZipButtonState::kDisabled), QIcon::Disabled);
  return icon;
}

}  // namespace qvtserv
