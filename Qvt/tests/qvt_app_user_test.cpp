// The user at start-up, on the demo installation's user table, locally and through a
// table server: a hand-over from the starting program taken once, hand-overs from
// elsewhere (the profile, a file, a pipe, another account's channel, a socket pair
// without the token of a logon, a token never made, spent, too old, of another user or
// of a program that ended) or of unknown users leading to the logon, rights only from the user's record, the remembered user only for
// its own account and profile, "ussavesettings" off forgetting it, and a cancelled logon
// leaving no rights.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Qvt/hand_over.h"
#include "Qvt/logon_token.h"
#include "Qvt/qvt_app.h"
#include "Qvt/tests/shell_fixture.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/program/program_globals.h"
#include "platform/base/clock.h"
#include "platform/files/account_folder.h"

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
  void TearDown() override {
    Withdraw();
    installation_.reset();
  }

  // What a program that started another one hands it: user, client firm 0; the channel
  // offered to the next start in this process as the environment names it.
  HandOverChannel HandOverOf(const char* user) {
    CQVTApp predecessor;
    EXPECT_TRUE(predecessor.SelectMandant("0"));
    EXPECT_EQ(predecessor.ApplyUserRecord(user), 0);
    return predecessor.WriteHandOver();
  }
  void Offer(int descriptor) {
    offered_ = descriptor;
    setenv(kHandOverVariable, std::to_string(descriptor).c_str(), 1);
  }
  void HandOverFrom(const char* user) {
    HandOverChannel channel = HandOverOf(user);
    ASSERT_TRUE(channel.Valid());
    Offer(dup(channel.Descriptor()));  // the program closes what it takes
  }
  // A hand-over not taken: withdrawn.
  void Withdraw() {
    if (HandOverOffered() && offered_ >= 0) close(offered_);
    unsetenv(kHandOverVariable);
    offered_ = -1;
  }
  std::string Temporary(const char* name) { return app_.Profile().GetString(kSectionTemporary, name, ""); }

  int offered_ = -1;

  shelltest::ProfileScope profile_;
  std::unique_ptr<shelltest::ShellInstallation> installation_;
  ScriptedMessageBoxes boxes_;
  ScriptedServices services_;
  CQVTApp app_;
};

TEST_P(UserDeterminationTest, HandOverIsTakenOnceWithRightsFromTheRecord) {
  HandOverFrom("ute");
  ASSERT_TRUE(app_.Profile().WriteString(kSectionTemporary, "LevelGroup", "9999999999"));
  app_.SetServices(&services_);
  SetExportedText(g_levelgroup, "");
  SetExportedText(da, "16.12.2026");  // the day this start set
  EXPECT_TRUE(app_.DetermineUser());
  EXPECT_EQ(shelltest::BufferText(da), "15.12.2026");  // the working date handed over
  EXPECT_TRUE(services_.logonMandants.empty());
  EXPECT_EQ(app_.UserId(), "ute");
  EXPECT_EQ(shelltest::BufferText(UserID), "ute");
  EXPECT_EQ(Levels(), "1234567890");  // the record's, not the profile's
  EXPECT_EQ(shelltest::BufferText(g_UserName), "Ute Anders");
  EXPECT_EQ(app_.MandantName(), "Demo GmbH");
  EXPECT_FALSE(HandOverOffered());
  EXPECT_EQ(fcntl(offered_, F_GETFD), -1) << "the channel is closed once taken";
  offered_ = -1;
  EXPECT_TRUE(std::filesystem::is_empty(platform::AccountFolder(kLogonTokenFolder))) << "the token is spent";
  EXPECT_EQ(services_.barsApplied, 1);

  // The next start finds no hand-over and nobody remembered: the logon asks.
  CQVTApp next;
  next.SetServices(&services_);
  services_.logonReplies.push_back(std::nullopt);
  EXPECT_FALSE(next.DetermineUser());
  EXPECT_EQ(Levels(), kNoRights);
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_P(UserDeterminationTest, AHandOverWithoutADateKeepsTheDayOfTheStart) {
  SetExportedText(da, "");
  HandOverFrom("ute");
  app_.SetServices(&services_);
  SetExportedText(da, "16.12.2026");
  EXPECT_TRUE(app_.DetermineUser());
  EXPECT_EQ(app_.UserId(), "ute");
  EXPECT_EQ(shelltest::BufferText(da), "16.12.2026");
}

// A channel like the starting program's, but made under another account (needs root to
// take that account for a moment); invalid without root.
HandOverChannel ChannelOfAnotherAccount(const std::string& text) {
  if (geteuid() != 0) return {};
  int pair[2] = {-1, -1};
  if (seteuid(65534) != 0) return {};
  const int made = socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
  if (seteuid(0) != 0) std::abort();
  if (made != 0) return {};
  (void)!write(pair[0], text.data(), text.size());
  close(pair[0]);
  return HandOverChannel(pair[1]);
}

HandOverValues Handed(const char* user, std::string token) {
  return {user, "0", "Demo GmbH", "15.12.2026", std::move(token)};
}

std::string MadeToken(const char* user) {
  const std::optional<std::string> token = MakeLogonToken(user);
  EXPECT_TRUE(token);
  return token.value_or("");
}

// A token whose file says it was made longer ago than a token lives.
std::string AgedToken(const char* user) {
  const std::string token = MadeToken(user);
  const std::string file = platform::AccountFolder(kLogonTokenFolder) + "/" + token;
  std::ifstream in(file);
  std::string lines[4];
  for (std::string& line : lines) std::getline(in, line);
  in.close();
  std::ofstream(file, std::ios::trunc) << lines[0] << "\n" << lines[1] << "\n" << lines[2] << "\n"
                                       << platform::UnixSecondsNow() - kLogonTokenSeconds - 1 << "\n";
  return token;
}

// What a program that made a token and a hand-over and then ended leaves: its channel
// (given to us over a socket) or only its token.
int ChannelOfAnEndedProgram(const char* user) {
  int carrier[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, carrier), 0);
  const pid_t child = fork();
  if (child == 0) {
    HandOverChannel channel = MakeHandOver(Handed(user, MakeLogonToken(user).value_or("")));
    int descriptor = channel.Descriptor();
    char byte = 0;
    iovec part{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof descriptor)] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof descriptor);
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof descriptor);
    _exit(sendmsg(carrier[0], &message, 0) == 1 ? 0 : 1);
  }
  close(carrier[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  char byte = 0;
  iovec part{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  EXPECT_EQ(recvmsg(carrier[1], &message, MSG_CMSG_CLOEXEC), 1);
  close(carrier[1]);
  int descriptor = -1;
  if (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr && header->cmsg_type == SCM_RIGHTS)
    std::memcpy(&descriptor, CMSG_DATA(header), sizeof descriptor);
  EXPECT_GE(descriptor, 0);
  return descriptor;
}

std::string TokenOfAnEndedProgram(const char* user) {
  int pipe[2];
  EXPECT_EQ(pipe2(pipe, O_CLOEXEC), 0);
  const pid_t child = fork();
  if (child == 0) {
    const std::string token = MakeLogonToken(user).value_or("");
    _exit(write(pipe[1], token.data(), token.size()) == static_cast<ssize_t>(token.size()) ? 0 : 1);
  }
  close(pipe[1]);
  char text[64] = {};
  const ssize_t got = read(pipe[0], text, sizeof text);
  close(pipe[0]);
  waitpid(child, nullptr, 0);
  return std::string(text, got > 0 ? static_cast<std::size_t>(got) : 0);
}

// Making a token sweeps the account's folder of what can no longer be spent: tokens too
// old or of programs that ended, and what a killed program left; a live token stays.
TEST(LogonToken, MakingATokenSweepsWhatCanNoLongerBeSpent) {
  shelltest::ProfileScope profile;
  const std::string folder = platform::AccountFolder(kLogonTokenFolder);
  const std::string live = MadeToken("demo");
  const std::string aged = AgedToken("demo");
  const std::string ended = TokenOfAnEndedProgram("demo");
  const std::string left = folder + "/" + std::string(32, 'b') + ".weg4711";
  std::ofstream(left) << "demo\n";
  std::filesystem::last_write_time(left, std::filesystem::last_write_time(left) - std::chrono::hours(1));
  const std::string made = MadeToken("gast");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected{live, made};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_FALSE(aged.empty() || ended.empty());
}

TEST_P(UserDeterminationTest, HandOversFromElsewhereLeadToTheLogon) {
  const std::string forged = "CurrentUser=demo\nMandant=0\nMandantName=Demo GmbH\nUserDate=15.12.2026\n";
  const std::string file = installation_->Folder() + "/uebergabe.txt";
  {
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(forged.c_str(), out);
    std::fclose(out);
  }
  struct Case {
    const char* what;
    std::function<void()> offer;
    bool needsRoot = false;  // to act as another account
  };
  const Case cases[] = {
      {"the profile of old",
       [&] {
         ASSERT_TRUE(app_.Profile().WriteString(kSectionTemporary, "CurrentUser", "demo"));
         Offer(dup(HandOverOf("ute").Descriptor()));
         unsetenv(kHandOverVariable);
       }},
      {"a file", [&] { Offer(open(file.c_str(), O_RDONLY | O_CLOEXEC)); }},
      {"a pipe",
       [&] {
         int pipe[2];
         ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
         ASSERT_EQ(write(pipe[1], forged.data(), forged.size()), static_cast<ssize_t>(forged.size()));
         close(pipe[1]);
         Offer(pipe[0]);
       }},
      {"a standard descriptor", [&] { setenv(kHandOverVariable, "0", 1); }},
      {"no number", [&] { setenv(kHandOverVariable, "3x", 1); }},
      {"another account's channel",
       [&] {
         HandOverChannel channel = ChannelOfAnotherAccount(forged);
         ASSERT_TRUE(channel.Valid());
         Offer(dup(channel.Descriptor()));
       },
       true},
      {"an unknown user with a token", [&] { Offer(dup(MakeHandOver(Handed("nie", MadeToken("nie"))).Descriptor())); }},
      {"a socket pair of our own without a token",
       [&] { Offer(dup(MakeHandOver(Handed("demo", "")).Descriptor())); }},
      {"a token that was never made",
       [&] { Offer(dup(MakeHandOver(Handed("demo", std::string(32, 'a'))).Descriptor())); }},
      {"another user's token",
       [&] { Offer(dup(MakeHandOver(Handed("demo", HandOverOf("gast").Token())).Descriptor())); }},
      {"a token spent already",
       [&] {
         const std::string token = MadeToken("demo");
         ASSERT_TRUE(SpendLogonToken(token, "demo", getpid()));
         Offer(dup(MakeHandOver(Handed("demo", token)).Descriptor()));
       }},
      {"a token too old", [&] { Offer(dup(MakeHandOver(Handed("demo", AgedToken("demo"))).Descriptor())); }},
      {"a token of a program that has ended", [&] { Offer(ChannelOfAnEndedProgram("demo")); }},
      {"a token of another process than the channel's",
       [&] { Offer(dup(MakeHandOver(Handed("demo", TokenOfAnEndedProgram("demo"))).Descriptor())); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) {
      std::printf("not tried without root: %s\n", c.what);
      continue;
    }
    c.offer();
    CQVTApp app;
    app.SetServices(&services_);
    services_.logonReplies.push_back(DemoLogon());
    EXPECT_TRUE(app.DetermineUser());
    EXPECT_EQ(services_.logonReplies.size(), 0u);
    EXPECT_EQ(app.UserId(), "demo");
    EXPECT_EQ(Levels(), "9999999999");
    EXPECT_EQ(shelltest::BufferText(da), "01.02.2026");
    EXPECT_FALSE(HandOverOffered()) << "a hand-over is looked at once";
    Withdraw();
    services_.logonReplies.clear();
  }
}

// The peer of a channel is checked against the account asked for.
TEST(HandOverChannel, OnlyTheAccountsOwnChannelIsTaken) {
  HandOverChannel channel = MakeHandOver({"ute", "0", "Demo GmbH", "15.12.2026"});
  ASSERT_TRUE(channel.Valid());
  setenv(kHandOverVariable, std::to_string(channel.Descriptor()).c_str(), 1);
  EXPECT_FALSE(TakeHandOver(geteuid() + 1));
  EXPECT_FALSE(HandOverOffered());
  HandOverChannel second = MakeHandOver({"ute", "0", "Demo GmbH", "15.12.2026"});
  const int descriptor = dup(second.Descriptor());
  setenv(kHandOverVariable, std::to_string(descriptor).c_str(), 1);
  const std::optional<HandOverValues> taken = TakeHandOver(geteuid());
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->userId, "ute");
  EXPECT_EQ(taken->mandantName, "Demo GmbH");
  EXPECT_EQ(taken->date, "15.12.2026");
  EXPECT_FALSE(MakeHandOver({"ute\nCurrentUser=demo", "0", "", ""}).Valid()) << "no line breaks in values";
  EXPECT_EQ(taken->issuer, getpid()) << "the channel's maker";
}

TEST_P(UserDeterminationTest, RememberedUserOnlyForItsAccountAndItsSetting) {
  // "ute" keeps ussavesettings on: remembered and taken without a logon.
  const auto rememberUte = [] {
    CQVTApp last;
    ASSERT_TRUE(last.SelectMandant("0"));
    ASSERT_EQ(last.ApplyUserRecord("ute"), 0);
    ASSERT_TRUE(last.SaveRememberedUser());
  };
  rememberUte();
  EXPECT_EQ(app_.Profile().GetString(kSectionUser, kRememberedAccountValue, ""), std::to_string(geteuid()));
  app_.SetServices(&services_);
  EXPECT_TRUE(app_.DetermineUser());
  EXPECT_TRUE(services_.logonMandants.empty());
  EXPECT_EQ(app_.UserId(), "ute");
  EXPECT_EQ(app_.Settings().statusBar, 0);

  // Entries this account did not remember, or a profile others can write: the logon
  // asks, and the entry stays.
  const std::string file = app_.Profile().FilePath();
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::function<void()> mend;
    bool needsRoot = false;  // to act as another account
  };
  const Case cases[] = {
      {"another account's entry",
       [&] { ASSERT_TRUE(app_.Profile().WriteString(kSectionUser, kRememberedAccountValue, std::to_string(geteuid() + 1))); },
       rememberUte},
      {"an entry without account (as earlier versions wrote)",
       [&] { ASSERT_TRUE(app_.Profile().WriteString(kSectionUser, kRememberedAccountValue, "")); }, rememberUte},
      {"a profile others may write", [&] { ASSERT_EQ(chmod(file.c_str(), 0666), 0); },
       [&] { ASSERT_EQ(chmod(file.c_str(), 0600), 0); }},
      {"a profile folder others may write",
       [&] { ASSERT_EQ(chmod(std::filesystem::path(file).parent_path().c_str(), 0777), 0); },
       [&] { ASSERT_EQ(chmod(std::filesystem::path(file).parent_path().c_str(), 0700), 0); }},
      {"a profile of another account",
       [&] { ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0); },
       [&] { ASSERT_EQ(chown(file.c_str(), geteuid(), getegid()), 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) {
      std::printf("not tried without root: %s\n", c.what);
      continue;
    }
    c.spoil();
    CQVTApp app;
    app.SetServices(&services_);
    services_.logonReplies.push_back(std::nullopt);
    EXPECT_FALSE(app.DetermineUser());
    EXPECT_EQ(services_.logonReplies.size(), 0u);
    EXPECT_EQ(Levels(), kNoRights);
    services_.logonReplies.clear();
    c.mend();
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
