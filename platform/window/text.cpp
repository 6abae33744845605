// 1252 <-> QString through the platform layer's code-page conversion and UTF-8.
#include "platform/window/text.h"

#include "platform/text/codepage.h"

namespace qvtwin {

QString ToQString(std::string_view cp1252) {
  return QString::fromStdString(platform::ToUtf8(platform::CodePage::k1252, cp1252));
}

std::string FromQString(const QString& text) {
  return platform::FromUtf8(platform::CodePage::k1252, text.toStdString());
}

}  // namespace qvtwin
