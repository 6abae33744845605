/*
 * Moves text between the system clipboard and CString, converting it on the way, and hands copy
 * and paste to the selection of the mask window found to have the focus at that moment.
 */
#include "Qvt/frames/frame_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "Qvt/frames/qvt_app_window.h"
#include "platform/window/text.h"

bool ReadClipboardText(CString& text) {
  const QString clip = QGuiApplication::clipboard()->text();
  if (clip.isEmpty()) return false;
  text = qvtwin::FromQString(clip);
  return true;
}

void WriteClipboardText(const CString& text) { QGuiApplication::clipboard()->setText(qvtwin::ToQString(text)); }

void CopyFocusedMaskSelection() {
  if (QVTAppWindow* window = FindFocusAppWindow()) window->Selection().Copy();
}

void PasteIntoFocusedMask() {
  if (QVTAppWindow* window = FindFocusAppWindow()) window->Selection().Paste();
}
