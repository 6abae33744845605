// The canvas's clipboard and object-file commands: copy (57634), cut (57635), paste
// (57637), export (32815) and "Externe Objekte" (32816). The stream is the canvas's
// object stream (Morv/core/canvas/object_stream.h); on the clipboard it travels in its
// binary form under a private MIME type, which stands for the registered format
// "CF_MORV" so that two designers can exchange items through the system clipboard.
//
// Clipboard data and object files come from outside: a damaged or foreign stream shows
// "Fehlerhafte Daten" and leaves the document as it was. Qt header; GUI thread only.
#pragma once

#include <QString>

namespace morvui {

class CMorvView;

// The MIME type under which the binary object stream lies on the clipboard.
inline constexpr char kMorvMimeType[] = "application/x-qvt-morv-objects";
// Shown when an object file could not be written.
QString ExportFailedText(const QString& path);

// 57634: false (nothing copied) with an empty selection.
bool CopySelection(CMorvView& view);
// 57635: copies, then deletes the selection.
bool CutSelection(CMorvView& view);
// Whether 57637 is enabled: the clipboard holds our stream.
bool CanPaste();
// 57637: reads the clipboard's stream into the view. Groups go in by kind; loose items
// start placing with the mouse (mode 4). False when nothing was read.
bool PasteFromClipboard(CMorvView& view);

// 32815 without the dialog: writes the selection as an object file, ".cpo" added when the
// name has no extension. The file is written beside its target and renamed over it, so a
// failed write leaves an older file intact; failures are shown and give false.
bool ExportSelection(CMorvView& view, const QString& path);
// 32816 without the dialog: reads an object file into the view like a paste. A file that
// cannot be opened is ignored (false).
bool ImportObjects(CMorvView& view, const QString& path);

// The commands with their file dialogs (filter "Morv Exportdateien *.cpo").
void ExportCommand(CMorvView& view);
void ImportCommand(CMorvView& view);

}  // namespace morvui
