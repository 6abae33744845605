// The pictures of the update dialog's zip button, after the bitmaps "ZIPBUTTONU" (up),
// "ZIPBUTTOND" (pressed), "ZIPBUTTONF" (focused) and "ZIPBUTTONX" (disabled): a parcel
// with a zip fastener, drawn here. Qt header; GUI thread only.
#pragma once

#include <QIcon>
#include <QPixmap>

#include "maintenance/ui/export.h"

namespace qvtserv {

enum class ZipButtonState { kUp, kDown, kFocus, kDisabled };

// "ZIPBUTTON" and the state's letter: U, D, F or X.
QVTSERV_UI_API const char* ZipButtonBitmapName(ZipButtonState state);
QVTSERV_UI_API QPixmap ZipButtonBitmap(ZipButtonState state);
// Up as the normal picture, focused as the active one, disabled as the disabled one; the
// button shows the pressed picture itself while it is down.
QVTSERV_UI_API QIcon ZipButtonIcon();

}  // namespace qvtserv
