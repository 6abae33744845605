// The plain edit control that holds the keyboard focus, and the edit commands on it when
// no application window has the focus: typing a text into it, copying or cutting its
// selection, pasting the clipboard's first line. A line edit counts, and so does the edit
// part of an editable combo box for typing; copy, cut and paste serve plain line edits
// only. Texts are 1252.
//
// Threads: the GUI thread.
#pragma once

#include "Qvt/jobs/export.h"
#include "Qvtappl/tools/tools_string.h"

class QLineEdit;

// The focused line edit, or the edit part of the focused editable combo box; null else.
QVT_JOBS_API QLineEdit* FindFocusEdit();
// Sends each character to FindFocusEdit as a typed key, in order; nothing without one.
QVT_JOBS_API void TypeIntoFocusEdit(const CString& text);
// The same into a given edit (one that had the focus before a dialog took it).
QVT_JOBS_API void TypeIntoEdit(QLineEdit& edit, const CString& text);
// Puts the selection of the focused plain line edit on the clipboard, and for a cut
// removes it from the text (marked modified). False when there is no such edit or no
// selection.
QVT_JOBS_API bool CopyFromFocusEdit(bool cut);
// Replaces the selection of the focused plain line edit by the clipboard's first line (in
// front of the whole text when the caret is at the start and nothing is selected); the
// text is marked modified and selected whole. False without such an edit or clipboard text.
QVT_JOBS_API bool PasteIntoFocusEdit();
