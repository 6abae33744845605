// What the layer looks at by native name, the account's private files, and the channels
// a started program is handed: links are never followed, files others may touch are not
// believed, and a channel is believed only from this account.
#include "platform/files/private_folder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/native_name.h"
#include "platform/processes/handed_channel.h"
#include "platform/processes/process_identity.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

TEST(NativeName, TellsKindsWithoutFollowingLinksAndMakesFreshFiles) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("datei")) << "x";
  std::filesystem::create_directory(dir.File("ordner"));
  std::filesystem::create_symlink(dir.File("datei"), dir.File("link"));
  struct Case {
    const char* name;
    NativeKind kind;
  } const cases[] = {{"datei", NativeKind::kPlainFile},
                     {"ordner", NativeKind::kFolder},
                     {"link", NativeKind::kOther},
                     {"fehlt", NativeKind::kMissing}};
  for (const Case& c : cases) {
    const NativeNameFacts facts = LookAtNativeName(dir.File(c.name));
    EXPECT_EQ(facts.kind, c.kind) << c.name;
    if (c.kind != NativeKind::kMissing) {
      EXPECT_EQ(facts.owner, ThisAccount()) << c.name;
    }
    EXPECT_EQ(NativeNameExists(dir.File(c.name)), c.kind != NativeKind::kMissing) << c.name;
  }

  std::string first = dir.File("TMPXXXXXX.$MC");
  std::string second = first;
  std::FILE* a = OpenNewNativeFile(&first, 4);
  std::FILE* b = OpenNewNativeFile(&second, 4);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.ends_with(".$MC"));
  EXPECT_EQ(LookAtNativeName(first).kind, NativeKind::kPlainFile);
  std::fclose(a);
  std::fclose(b);
}

TEST(PrivateFolder, BelievesOnlyPlainFilesNoOtherAccountMayTouch) {
  testsupport::TempDir dir;
  PrivateFolder folder(dir.path());
  ASSERT_TRUE(folder.Valid());
  ASSERT_TRUE(folder.CreateNew("eigen", "inhalt"));
  EXPECT_FALSE(folder.CreateNew("eigen", "zweiter")) << "an existing name is never written through";
  EXPECT_EQ(folder.ReadPrivate("eigen", 100).value_or("?"), "inhalt");
  EXPECT_FALSE(folder.ReadPrivate("eigen", 3).has_value()) << "longer than allowed";

  std::ofstream(dir.File("offen")) << "inhalt";
  ::chmod(dir.File("offen").c_str(), 0644);
  std::filesystem::create_symlink(dir.File("eigen"), dir.File("link"));
  EXPECT_FALSE(folder.ReadPrivate("offen", 100).has_value()) << "others may read it";
  EXPECT_FALSE(folder.ReadPrivate("link", 100).has_value()) << "a link is not followed";

  ASSERT_TRUE(folder.Rename("eigen", "neu"));
  EXPECT_FALSE(folder.ReadPrivate("eigen", 100).has_value());
  EXPECT_LE(folder.AgeSeconds("neu").value_or(999), 60);
  folder.Remove("neu");
  std::vector<std::string> names = folder.Names(100);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link", "offen"}));
  EXPECT_FALSE(PrivateFolder(dir.File("link")).Valid()) << "the folder itself is no link";
}

TEST(HandedChannel, CarriesItsBytesOnlyFromThisAccountAndWithinItsLimit) {
  pid_t maker = 0;
  const int channel = MakeFilledChannel("CurrentUser=demo\n");
  ASSERT_GE(channel, 0);
  EXPECT_EQ(TakeChannel(channel, ThisAccount(), 2000, 100, &maker).value_or("?"), "CurrentUser=demo\n");
  EXPECT_EQ(maker, ThisProcessId());

  const int other = MakeFilledChannel("x");
  EXPECT_FALSE(TakeChannel(other, ThisAccount() + 1, 2000, 100, &maker).has_value()) << "another account";
  CloseChannel(other);  // not taken: still the caller's
  const int longer = MakeFilledChannel(std::string(200, 'a'));
  EXPECT_FALSE(TakeChannel(longer, ThisAccount(), 2000, 100, &maker).has_value()) << "too long";

  int pair[2] = {-1, -1};  // a writer that never ends: the wait runs out
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  EXPECT_FALSE(TakeChannel(pair[1], ThisAccount(), 50, 100, &maker).has_value());
  ::close(pair[0]);
  int pipe_ends[2] = {-1, -1};  // no socket
  ASSERT_EQ(::pipe(pipe_ends), 0);
  EXPECT_FALSE(TakeChannel(pipe_ends[0], ThisAccount(), 50, 100, &maker).has_value());
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

}  // namespace
}  // namespace platform
