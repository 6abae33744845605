// The user at start-up, on the demo installation's user table, locally and through a
// table server: a sealed hand-over taken once (also when the logon follows), forged,
// stale or unknown hand-overs leading to the logon, rights only from the user's record,
// the remembered user and its seal, "ussavesettings" off forgetting it, and a cancelled
// logon leaving no rights.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Qvt/profile_seal.h"
#include "Qvt/qvt_app.h"
#include "Qvt/tests/shell_fixture.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/text/config_line.h"
#include "platform/base/clock.h"

namespace {

using shelltest::ScriptedServices;
using shelltest::TableMode;

std::string Levels() { return std::string(g_levelgroup, strnlen(g_levelgroup, sizeof g_levelgroup)); }

LogonForm DemoLogon() {
  LogonForm form;
  form.mandant = "0";
  form.userId = "demo";
  form.name = "Demo Benutzer";
  form.userNumber = "1";
  form.levels = "9999999999";
  form.date = "01.02.2026";
  return form;
}

class UserDeterminationTest : public ::testing::TestWithParam<TableMode> {
 protected:
  void SetUp() override {
    installation_ = std::make_unique<shelltest::ShellInstallation>(GetParam());
    SetExportedText(g_levelgroup, "");
    SetExportedText(da, "15.12.2026");
  }
  void TearDown() override { installation_.reset(); }

  // What a program that started another one left: user, client firm 0, a fresh seal.
  void HandOverFrom(const char* user) {
    CQVTApp predecessor;
    ASSERT_TRUE(predecessor.SelectMandant("0"));
    ASSERT_EQ(predecessor.ApplyUserRecord(user), 0);
    ASSERT_TRUE(predecessor.WriteHandOver());
  }
  std::string Temporary(const char* name) { return app_.Profile().GetString(kSectionTemporary, name, ""); }

  shelltest::ProfileScope profile_;
  std::unique_ptr<shelltest::ShellInstallation> installation_;
  ScriptedMessageBoxes boxes_;
  ScriptedServices services_;
  CQVTApp app_;
};

TEST_P(UserDeterminationTest, HandOverIsTakenOnceWithRightsFromTheRecord) {
  HandOverFrom("ute");
  EXPECT_EQ(Temporary("LevelGroup"), "1234567890");
  ASSERT_TRUE(app_.Profile().WriteString(kSectionTemporary, "LevelGroup", "9999999999"));
  app_.SetServices(&services_);
  SetExportedText(g_levelgroup, "");
  EXPECT_TRUE(app_.DetermineUser());
  EXPECT_TRUE(services_.logonMandants.empty());
  EXPECT_EQ(app_.UserId(), "ute");
  EXPECT_EQ(shelltest::BufferText(UserID), "ute");
  EXPECT_EQ(Levels(), "1234567890");  // the record's, not the profile's
  EXPECT_EQ(shelltest::BufferText(g_UserName), "Ute Anders");
  EXPECT_EQ(app_.MandantName(), "Demo GmbH");
  EXPECT_EQ(Temporary("CurrentUser"), "");
  EXPECT_EQ(services_.messages, (std::vector<std::uint32_t>{kMsgApplyBars}));

  // The next start finds no hand-over and nobody remembered: the logon asks.
  CQVTApp next;
  next.SetServices(&services_);
  services_.logonReplies.push_back(std::nullopt);
  EXPECT_FALSE(next.DetermineUser());
  EXPECT_EQ(Levels(), kNoRights);
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_P(UserDeterminationTest, UnbelievedHandOversLeadToTheLogonAndAreUsedUp) {
  struct Case {
    const char* what;
    std::function<void(const platform::Profile&)> spoil;
  };
  const std::string secret = InstallationSecret(true);
  const Case cases[] = {
      {"forged user", [](const platform::Profile& p) { ASSERT_TRUE(p.WriteString(kSectionTemporary, "CurrentUser", "demo")); }},
      {"no seal", [](const platform::Profile& p) { ASSERT_TRUE(p.WriteString(kSectionTemporary, "Seal", "")); }},
      {"stale",
       [&secret](const platform::Profile& p) {
         const std::string issued = std::to_string(platform::UnixSecondsNow() - kHandOverLifetimeSeconds - 10);
         const std::string seal = SealValues(secret, "handover",
                                             {"ute", "0", "Demo GmbH", "15.12.2026", issued});
         ASSERT_TRUE(p.WriteString(kSectionTemporary, "Issued", issued));
         ASSERT_TRUE(p.WriteString(kSectionTemporary, "Seal", seal));
       }},
      {"unknown user",
       [&secret](const platform::Profile& p) {
         const std::string issued = std::to_string(platform::UnixSecondsNow());
         const std::string seal = SealValues(secret, "handover", {"nie", "0", "Demo GmbH", "15.12.2026", issued});
         ASSERT_TRUE(p.WriteString(kSectionTemporary, "CurrentUser", "nie"));
         ASSERT_TRUE(p.WriteString(kSectionTemporary, "Issued", issued));
         ASSERT_TRUE(p.WriteString(kSectionTemporary, "Seal", seal));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandOverFrom("ute");
    c.spoil(app_.Profile());
    CQVTApp app;
    app.SetServices(&services_);
    services_.logonReplies.push_back(DemoLogon());
    EXPECT_TRUE(app.DetermineUser());
    EXPECT_EQ(services_.logonReplies.size(), 0u);
    EXPECT_EQ(app.UserId(), "demo");
    EXPECT_EQ(Levels(), "9999999999");
    EXPECT_EQ(shelltest::BufferText(da), "01.02.2026");
    EXPECT_EQ(Temporary("CurrentUser"), "");
  }
}

TEST_P(UserDeterminationTest, RememberedUserNeedsItsSealAndItsSetting) {
  // "ute" keeps ussavesettings on: remembered and taken without a logon.
  {
    CQVTApp last;
    ASSERT_TRUE(last.SelectMandant("0"));
    ASSERT_EQ(last.ApplyUserRecord("ute"), 0);
    ASSERT_TRUE(last.SaveRememberedUser());
  }
  app_.SetServices(&services_);
  EXPECT_TRUE(app_.DetermineUser());
  EXPECT_TRUE(services_.logonMandants.empty());
  EXPECT_EQ(app_.UserId(), "ute");
  EXPECT_EQ(app_.Settings().statusBar, 0);

  // A remembered id changed in the profile breaks the seal: the logon asks, and the
  // remembered entry stays for its rightful user.
  ASSERT_TRUE(app_.Profile().WriteString(kSectionUser, "CurrentUser", "demo"));
  {
    CQVTApp app;
    app.SetServices(&services_);
    services_.logonReplies.push_back(std::nullopt);
    EXPECT_FALSE(app.DetermineUser());
    EXPECT_EQ(Levels(), kNoRights);
  }

  // "max" has ussavesettings off: forgotten at the start, and the logon asks.
  {
    CQVTApp last;
    ASSERT_TRUE(last.SelectMandant("0"));
    ASSERT_EQ(last.ApplyUserRecord("max"), 0);
    ASSERT_TRUE(last.SaveRememberedUser());
  }
  CQVTApp app;
  app.SetServices(&services_);
  services_.logonReplies.push_back(DemoLogon());
  EXPECT_TRUE(app.DetermineUser());
  EXPECT_EQ(services_.logonMandants.back(), "0");
  EXPECT_EQ(app.Profile().GetString(kSectionUser, "CurrentUser", "x"), "");
}

// Logon fields wider than the buffers are cut; a logon without levels gives no rights;
// a client firm from the logon that is no plain name is not taken.
TEST_P(UserDeterminationTest, LogonTextsAreCutToTheirBuffers) {
  LogonForm form = DemoLogon();
  form.name = std::string(50, 'N');
  form.userNumber = "12345678901234567890";
  form.levels = "";
  form.date = "01.02.2026 und mehr";
  form.mandant = "..";
  services_.logonReplies.push_back(form);
  app_.SetServices(&services_);
  EXPECT_TRUE(app_.DetermineUser());
  EXPECT_EQ(shelltest::BufferText(g_UserName), std::string(31, 'N'));
  EXPECT_EQ(shelltest::BufferText(g_UserNr), "12345678901");
  EXPECT_EQ(shelltest::BufferText(da), "01.02.2026 ");
  EXPECT_EQ(Levels(), kNoRights);
  EXPECT_EQ(shelltest::BufferText(UserID), "dem");
  EXPECT_EQ(app_.MandantId(), "0");
}

INSTANTIATE_TEST_SUITE_P(Modes, UserDeterminationTest,
                         ::testing::Values(TableMode::kLocal, TableMode::kServer), shelltest::TableModeName);

}  // namespace
