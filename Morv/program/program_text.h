// The program's text edges: 1252 texts of the documents and the engine to Qt and back,
// and German texts typed in UTF-8 to 1252.
#pragma once

#include <QString>
#include <string_view>

#include "Qvtappl/tools/tools_string.h"
#include "platform/text/codepage.h"

namespace morvprog {

inline QString FromText(std::string_view text) {
  return QString::fromStdString(platform::ToUtf8(platform::CodePage::k1252, text));
}
inline CString ToText(const QString& text) { return platform::FromUtf8(platform::CodePage::k1252, text.toStdString()); }
inline CString Text1252(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

}  // namespace morvprog
