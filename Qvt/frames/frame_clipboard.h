// The clipboard services every main window of the program gives the shell the same way:
// the system clipboard's text in code page 1252, and copy and paste on the mask window
// that has the focus.
//
// Threads: the GUI thread.
#pragma once

#include "Qvt/frames/export.h"
#include "Qvtcom/base/sstring.h"

// The clipboard's text; false (text untouched) when it holds none.
QVT_FRAMES_API bool ReadClipboardText(CString& text);
QVT_FRAMES_API void WriteClipboardText(const CString& text);
// Copy and paste on the focused mask window; nothing without one.
QVT_FRAMES_API void CopyFocusedMaskSelection();
QVT_FRAMES_API void PasteIntoFocusedMask();
