// The language of the program's user in windows: the system's texts are German, and so
// are the texts that Qt draws itself (the buttons of standard dialogs, the context menus
// of edit fields) once InstallUserLanguage has loaded Qt's own German translations
// (Debian's qt6-translations-l10n); and the C library's texts of system error numbers in
// the user's language where the C library has a translation (Debian's libc-l10n).
// Qt-free header.
#pragma once

#include <string>

#include "platform/window/export.h"

namespace qvtwin {

// Loads Qt's German translations into the application and makes German the default
// locale of Qt's widgets; true when the translations were found. Programs with windows
// call it once on the GUI thread after creating the QApplication. REQUIRES: IsGuiThread().
QVTWINDOW_API bool InstallUserLanguage();

// The text of a system error number in the user's language, 1252: the language of the
// environment's message locale (LC_ALL, LC_MESSAGES, LANG) when it names one, else German;
// the C library's English text where it has no translation. Empty when the system has no
// text for the number. Thread-safe; independent of the process locale.
QVTWINDOW_API std::string UserErrorText(int error);

}  // namespace qvtwin
