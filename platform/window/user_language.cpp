// The user's language. Qt's translations live in the folder QLibraryInfo names; the error
// texts come from strerror_l with a locale object of our own (never the process locale,
// which Qt sets from the environment and which number formatting must not follow). The
// locale object is made once and kept to the end of the process.
#include "platform/window/user_language.h"

#include <locale.h>
#include <string.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <optional>
#include <string_view>

#include "platform/base/environment.h"
#include "platform/base/last_error.h"
#include "platform/text/codepage.h"

namespace qvtwin {

namespace {

// The environment's message locale as setlocale would choose it, empty for the C locale.
std::string EnvironmentMessageLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = platform::EnvironmentVariable(name);
    if (!value || value->empty()) continue;
    const std::string_view locale(*value);
    if (locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.") return {};
    return *value;
  }
  return {};
}

locale_t UserMessageLocale() {
  static const locale_t locale = [] {
    std::string wanted = EnvironmentMessageLocale();
    if (wanted.empty()) wanted = "de_DE.UTF-8";
    // The texts are asked for in UTF-8 whatever the locale's own character set is.
    locale_t messages = newlocale(LC_MESSAGES_MASK, wanted.c_str(), static_cast<locale_t>(nullptr));
    if (messages == static_cast<locale_t>(nullptr)) {
      messages = newlocale(LC_MESSAGES_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    }
    if (messages == static_cast<locale_t>(nullptr)) return static_cast<locale_t>(nullptr);
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", messages);
    return utf8 != static_cast<locale_t>(nullptr) ? utf8 : messages;
  }();
  return locale;
}

}  // namespace

bool InstallUserLanguage() {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::German), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

std::string UserErrorText(int error) {
  if (!platform::HasErrorText(error)) return {};
  const locale_t locale = UserMessageLocale();
  if (locale == static_cast<locale_t>(nullptr)) return platform::ErrorText(error);
  const char* text = strerror_l(error, locale);
  if (text == nullptr) return platform::ErrorText(error);
  return platform::FromUtf8(platform::CodePage::k1252, text);
}

}  // namespace qvtwin
