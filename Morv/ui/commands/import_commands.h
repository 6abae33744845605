// The canvas's single-file imports of the previous generation: one list file (".gfl",
// ".frm") into a form (32806 "GFL Dateien") and one mask definition (".DBD") into a
// mask (32810 "Applikation konvertieren"). The readers keep their bounds checks; a file
// that cannot be read shows its error and leaves the document unchanged. Qt header; GUI
// thread only.
#pragma once

#include <QString>
#include <string>

namespace morvui {

class CMorvView;

// The message of a list file that cannot be loaded.
QString LoadFailedText(const QString& path);

// 32806 without the dialog: the document takes the list's short name (characters 4 and
// 5 of its list name) and the list is built into the view. False, with the error shown,
// when the file cannot be loaded or its layout does not fit the canvas.
bool ImportListFile(CMorvView& view, const QString& path);
// 32810 without the dialog (masks only): the document takes the first two characters
// of the file name as its short name and the descriptor is converted into the view.
// False, with the error shown, when it cannot be converted.
bool ImportMaskFile(CMorvView& view, const QString& path);

// The commands with their file dialogs, starting in the main folder's "Convert" folder
// (the process's current folder stays as it is).
void ImportListFileCommand(CMorvView& view, const QString& convertFolder);
void ImportMaskFileCommand(CMorvView& view, const QString& convertFolder);

}  // namespace morvui
