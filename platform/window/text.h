// The edge between the system's 1252 texts and Qt's strings. Qt header.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/window/export.h"

namespace qvtwin {

QVTWINDOW_API QString ToQString(std::string_view cp1252);
// Characters that 1252 lacks become "?".
QVTWINDOW_API std::string FromQString(const QString& text);

}  // namespace qvtwin
