// The user's language: Qt's own texts and the C library's error texts in German.
#include "platform/window/user_language.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <optional>

#include "platform/base/environment.h"
#include "platform/text/codepage.h"
#include "platform/window/testing/gui_app.h"

namespace qvtwin {
namespace {

TEST(UserLanguage, QtDrawsItsOwnButtonsInGerman) {
  testing::EnsureGuiApplication();  // installs the language as programs do
  QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                           QDialogButtonBox::Retry);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text().remove('&'), "Ja");
  EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text().remove('&'), "Nein");
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), "Abbrechen");
  EXPECT_EQ(buttons.button(QDialogButtonBox::Retry)->text().remove('&'), "Wiederholen");
}

TEST(UserLanguage, SystemErrorTextsAreGermanWithoutAnotherLanguageInTheEnvironment) {
  // The first text fixes the language for the process: the environment says nothing.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
    ASSERT_TRUE(platform::SetEnvironmentVariable(name, std::nullopt));
  EXPECT_EQ(platform::ToUtf8(platform::CodePage::k1252, UserErrorText(2)),
            "Datei oder Verzeichnis nicht gefunden");
  EXPECT_EQ(UserErrorText(0), "Erfolg");
  EXPECT_EQ(UserErrorText(99999), "");  // no text for the number
}

}  // namespace
}  // namespace qvtwin
