// The unzip library as the program update calls it: every member below the target
// folder, folders recreated, files replaced, names reported; names and members that could
// write outside the folder are refused and the call fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/child_process.h"
#include "testsupport/file_kill.h"
#include "unzip/tests/zip_writer.h"
#include "unzip/unzip_interface.h"

namespace {

using ziptest::ZipMember;

// The call-backs are plain C functions without a context argument, so they reach the running test
// through these globals. SetUp points them at the fixture's members, and they are valid only while
// that fixture lives.
std::vector<std::string>* reported = nullptr;
std::string* printed = nullptr;
int serviceAnswer = 0;

// Takes exactly length bytes, so the text need not end in a zero, and answers that it took them
// all.
int RecordPrint(const char* text, unsigned long length) {
  printed->append(text, length);
  return static_cast<int>(length);
}
int AnswerYes(const char*) { return 1; }
int PasswordYes(char*, int, const char*, const char*) { return 1; }
int RecordService(const char* member, unsigned long) {
  reported->push_back(member);
  return serviceAnswer;
}

// The archive lies beside the target folder, not inside it, so a look into UpdData finds only what
// the test or the extraction put there. SetUp resets serviceAnswer, so a stop asked for in one
// test does not reach the next.
class Unzip : public ::testing::Test {
 protected:
  void SetUp() override {
    reported = &names_;
    printed = &print_;
    serviceAnswer = 0;
    std::filesystem::create_directory(dir_.File("UpdData"));
  }

  int Extract(const std::vector<ZipMember>& members) {
    EXPECT_TRUE(ziptest::WriteZip(archive_, members));
    return ExtractArchive();
  }

  // Clears names_ but not print_: messages pile up over the calls of one test, and a test that
  // looks for one call's message clears print_ first.
  int ExtractArchive() {
    names_.clear();
    QvtUnzipOptions options{};
    options.keep_folders = 1;
    options.overwrite_all = 1;
    options.archive = archive_.c_str();
    const std::string target = dir_.File("UpdData");
    options.target_folder = target.c_str();
    QvtUnzipCallbacks callbacks{};
    callbacks.print = RecordPrint;
    callbacks.replace = AnswerYes;
    callbacks.password = PasswordYes;
    callbacks.service = RecordService;
    return Wiz_SingleEntryUnzip(0, nullptr, 0, nullptr, &options, &callbacks);
  }

  // A file that cannot be opened reads as empty, so a comparison with non-empty text also proves
  // that the file is there.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_.File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_.File(name)); }

  testsupport::TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  std::string archive_ = dir_.File("update.zip");
  std::vector<std::string> names_;
  std::string print_;
};

TEST_F(Unzip, ExtractsEveryMemberWithItsFoldersAndReplacesOldFiles) {
  // Longer than "neu", so a write over the old bytes without truncation would leave a tail and
  // fail the comparison.
  std::ofstream(dir_.File("UpdData/QVT.EXE")) << "alte Fassung, länger";
  ASSERT_EQ(Extract({{"FList001.txt", "BIN\\QVT.EXE\r\n"},
                     {"QVT.EXE", "neu"},
                     {"Formular/", ""},
                     {"Formular\\KD.DB", "Definition"},
                     {"tief/er/ordner.txt", std::string(200000, 'x')}}),
            kUnzipDone)
      << print_;
  EXPECT_EQ(Read("UpdData/QVT.EXE"), "neu");
  EXPECT_EQ(Read("UpdData/Formular/KD.DB"), "Definition") << "a backslash separates";
  EXPECT_EQ(Read("UpdData/tief/er/ordner.txt").size(), 200000u);
  EXPECT_EQ(names_, (std::vector<std::string>{"FList001.txt", "QVT.EXE", "Formular/", "Formular\\KD.DB",
                                              "tief/er/ordner.txt"}));
}

// An update killed at any write leaves each file it replaces old or new, never a part.
TEST_F(Unzip, AKillAtAnyWriteLeavesEachFileOldOrNew) {
  const std::string large(100000, 'n');
  ASSERT_TRUE(ziptest::WriteZip(archive_, {{"QVT.EXE", large}, {"Formular/KD.DB", "neu"}}));
  std::filesystem::create_directory(dir_.File("UpdData/Formular"));
  int result = -1;
  const int steps = testsupport::ForEveryKill(
      [&] {
        std::ofstream(dir_.File("UpdData/QVT.EXE"), std::ios::trunc) << "alt";
        std::ofstream(dir_.File("UpdData/Formular/KD.DB"), std::ios::trunc) << "alt";
      },
      [&] {
        print_.clear();
        result = ExtractArchive();
      },
      [&](int kill_at) {
        // Each file is judged on its own: after a kill between the two, one may be new and the
        // other still old. A cut copy of the 100000 bytes equals neither text.
        const std::string exe = Read("UpdData/QVT.EXE");
        EXPECT_TRUE(exe == "alt" || exe == large) << "killed at " << kill_at << ": " << exe.size() << " bytes";
        const std::string form = Read("UpdData/Formular/KD.DB");
        EXPECT_TRUE(form == "alt" || form == "neu") << "killed at " << kill_at << ": " << form;
        // The killed run's new files, which the next run of a new process would delete.
        for (const char* folder : {"UpdData", "UpdData/Formular"})
          for (const auto& entry : std::filesystem::directory_iterator(dir_.File(folder)))
            if (entry.is_regular_file() && entry.path().filename() != "QVT.EXE" && entry.path().filename() != "KD.DB")
              std::filesystem::remove(entry.path());
      },
      [&] {
        EXPECT_EQ(result, kUnzipDone) << print_;
        EXPECT_TRUE(Read("UpdData/QVT.EXE") == large);
        EXPECT_EQ(Read("UpdData/Formular/KD.DB"), "neu");
      });
  EXPECT_GT(steps, 6);
}

TEST_F(Unzip, MembersThatWouldLeaveTheFolderFailTheCall) {
  struct Case {
    ZipMember member;
    const char* outside;  // a file the member must not make, relative to the test folder
  };
  // The second name goes down into a, back up to UpdData and out to the test folder. The link and
  // the encrypted member have plain names and are refused for their kind, so their outside entry
  // is a place within UpdData.
  const Case cases[] = {
      {{"../ausserhalb.txt", "x"}, "ausserhalb.txt"},
      {{"a\\..\\..\\ausserhalb.txt", "x"}, "ausserhalb.txt"},
      {{"/tmp/ausserhalb.txt", "x"}, nullptr},
      {{"C:\\ausserhalb.txt", "x"}, nullptr},
      {{"verweis", "/etc/passwd", true}, "UpdData/verweis"},
      {{"geheim.txt", "x", false, "kennwort"}, "UpdData/geheim.txt"},
  };
  for (const Case& c : cases) {
    print_.clear();
    EXPECT_EQ(Extract({{"davor.txt", "ok"}, c.member}), kUnzipRefusedMember) << c.member.name;
    EXPECT_FALSE(print_.empty()) << c.member.name;
    if (c.outside != nullptr) {
      EXPECT_FALSE(Exists(c.outside)) << c.member.name;
    }
    EXPECT_TRUE(Exists("UpdData/davor.txt")) << "members before the refused one stay";
  }
}

TEST_F(Unzip, ALinkAlreadyInTheTargetIsNotFollowed) {
  testsupport::TempDir elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.path(), dir_.File("UpdData/BIN"));
  // Below a linked folder the write would land elsewhere, so the call must fail; which failure is
  // left open.
  EXPECT_NE(Extract({{"BIN/QVT.EXE", "neu"}}), kUnzipDone);
  EXPECT_FALSE(std::filesystem::exists(elsewhere.File("QVT.EXE")));
  std::ofstream(elsewhere.File("ziel")) << "fremd";
  std::filesystem::create_symlink(elsewhere.File("ziel"), dir_.File("UpdData/datei"));
  EXPECT_EQ(Extract({{"datei", "neu"}}), kUnzipDone);
  EXPECT_EQ(Read("UpdData/datei"), "neu") << "the link itself is replaced";
  // Read follows links, so "neu" alone would also appear if the write had gone through the link.
  // The unchanged "fremd" shows that it did not.
  std::ifstream in(elsewhere.File("ziel"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "fremd");
}

// A small archive that would unpack to gigabytes, or one packed far tighter than program
// files pack, is refused before anything is written, with a message saying why.
TEST_F(Unzip, ArchivesTooLargeOrPackedTooTightlyAreRefusedWhole) {
  const std::uint64_t gib = std::uint64_t{1} << 30;
  const std::string some(1000, 'x');
  // Each member holds 1000 bytes but claims 1 GiB. No single claim reaches the 2 GB of the
  // message; the three together make 3 GiB, so the refusal rests on the sum of the claims.
  EXPECT_EQ(Extract({{"A.BIN", some, false, nullptr, gib}, {"B.BIN", some, false, nullptr, gib},
                     {"C.BIN", some, false, nullptr, gib}}),
            kUnzipRefusedArchive);
  // The literal is split after \xDF because the following e is a hex digit and would be read as
  // part of the escape.
  EXPECT_NE(print_.find("Archiv abgelehnt: entpackt gr\xF6\xDF" "er als 2 GB"), std::string::npos) << print_;
  EXPECT_TRUE(names_.empty()) << "no member was begun";
  EXPECT_FALSE(Exists("UpdData/A.BIN"));

  print_.clear();
  // Deflate packs equal bytes about 1000 to 1, so these 20 MiB take some 20 KB. The 1 MiB of
  // blanks further down packs about as tightly but is accepted, as its unpacked size is small.
  EXPECT_EQ(Extract({{"NULLEN.BIN", std::string(20 << 20, '\0')}}), kUnzipRefusedArchive);
  EXPECT_NE(print_.find("ungew\xF6hnlich stark gepackt"), std::string::npos) << print_;
  EXPECT_FALSE(Exists("UpdData/NULLEN.BIN"));

  EXPECT_EQ(Extract({{"LEER.TXT", std::string(1 << 20, ' ')}}), kUnzipDone) << "small archives may pack tightly";
  EXPECT_EQ(Read("UpdData/LEER.TXT").size(), std::size_t{1} << 20);
}

// Archives whose headers lie: the bytes really written and really read bound the run
// whatever the directory says. Each is refused, leaves no member of the lie behind, and
// wrote at most a little more than the limit it crossed.
TEST_F(Unzip, LyingArchivesAreRefusedAfterABoundedWrite) {
  using ziptest::RawMember;
  const std::string zeros(40 << 20, '\0');
  const RawMember bomb = ziptest::Deflated("NULLEN.BIN", zeros);
  struct Case {
    const char* what;
    std::vector<RawMember> members;
    const char* message;
  };
  RawMember claimsMorePacked = bomb;  // the packed size claimed ten times over the file's
  // Claims 41943040 / 10 = 4194304 packed bytes, a believable 10 to 1, while the file ends after
  // some tens of thousands.
  claimsMorePacked.compressed = static_cast<std::uint32_t>(zeros.size() / 10);
  claimsMorePacked.data += std::string(4096, 'P');
  RawMember padded = bomb;  // the directory's ratio looks like a program file's
  // Adds 838860 bytes behind the end of the deflate stream, which brings the ratio from about 1000
  // to 1 down to just under 50 to 1. Both headers match the stored length, so the directory alone
  // does not give the bomb away.
  padded.data += std::string(zeros.size() / 50, 'P');
  padded.compressed = static_cast<std::uint32_t>(padded.data.size());
  std::vector<RawMember> shared{ziptest::Deflated("A.BIN", std::string(1 << 20, 'a'))};
  for (const char* name : {"B.BIN", "C.BIN", "D.BIN", "E.BIN"}) {
    RawMember again = shared.front();
    again.name = name;
    // Points at member 0: RawZip then writes one local header and one data block, but five
    // directory entries with the same offset.
    again.shares = 0;
    shared.push_back(again);
  }
  RawMember first = ziptest::Deflated("A.BIN", std::string(1000, 'a'));
  RawMember intoNext = first;  // its data runs into the next member's header
  // The extra 40 bytes cover the next member's 30-byte local header and its 5-byte name and run on
  // into its data. The 1 GiB claimed below is also far too tight a ratio, yet the overlap is the
  // reason expected in the message.
  intoNext.compressed += 40;
  intoNext.uncompressed = 1 << 30;
  const std::vector<Case> cases = {
      {"packed size beyond the archive", {claimsMorePacked}, "\xFC" "berlappen sich"},
      {"one data block under five names", shared, "teilen sich ihre Daten"},
      {"data running into the next member", {intoNext, ziptest::Deflated("B.BIN", "b")}, "\xFC" "berlappen sich"},
      {"padded to a believable ratio", {padded}, "ungew\xF6hnlich stark gepackt"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    print_.clear();
    ASSERT_TRUE(ziptest::RawZip(archive_, test.members));
    QvtUnzipOptions options{};
    options.keep_folders = 1;
    options.overwrite_all = 1;
    options.archive = archive_.c_str();
    const std::string target = dir_.File("UpdData");
    options.target_folder = target.c_str();
    QvtUnzipCallbacks callbacks{};
    callbacks.print = RecordPrint;
    EXPECT_EQ(Wiz_SingleEntryUnzip(0, nullptr, 0, nullptr, &options, &callbacks), kUnzipRefusedArchive);
    EXPECT_NE(print_.find(test.message), std::string::npos) << print_;
    // 16 MiB plus 64 KiB is 16842752 bytes, well short of the 40 MiB that the bomb would unpack
    // to.
    EXPECT_LE(callbacks.total_size, (std::uint64_t{16} << 20) + 64 * 1024) << "bytes written";
    EXPECT_TRUE(std::filesystem::is_empty(dir_.File("UpdData")));
  }
}

TEST_F(Unzip, ATargetFolderThatIsALinkIsRefused) {
  testsupport::TempDir elsewhere;
  std::filesystem::remove(dir_.File("UpdData"));
  std::filesystem::create_directory_symlink(elsewhere.path(), dir_.File("UpdData"));
  EXPECT_EQ(Extract({{"QVT.EXE", "neu"}}), kUnzipBadCall);
  EXPECT_NE(print_.find("a link or a file"), std::string::npos) << print_;
  EXPECT_FALSE(std::filesystem::exists(elsewhere.File("QVT.EXE")));
}

TEST_F(Unzip, DamagedArchivesAndBadCallsFail) {
  std::ofstream(archive_) << "PK\x03\x04 kein Archiv";
  EXPECT_EQ(ExtractArchive(), kUnzipBadArchive);
  ASSERT_TRUE(ziptest::WriteZip(archive_, {{"a.txt", std::string(5000, 'a')}}));
  {  // a damaged byte inside the compressed data fails the checksum or the inflation
    // Opened for reading and writing, since writing alone would truncate the archive. The block
    // closes the file, and so flushes the byte, before the extraction reads it.
    std::fstream file(archive_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(60);
    file.put('\x55');
  }
  EXPECT_EQ(ExtractArchive(), kUnzipBadArchive);
  EXPECT_FALSE(Exists("UpdData/a.txt")) << "no partial member under its name";
  serviceAnswer = 1;
  EXPECT_EQ(Extract({{"a.txt", "a"}}), kUnzipStopped);
  QvtUnzipOptions options{};
  EXPECT_EQ(Wiz_SingleEntryUnzip(0, nullptr, 0, nullptr, &options, nullptr), kUnzipBadCall);
  options.archive = archive_.c_str();
  const std::string missing = dir_.File("fehlt");
  options.target_folder = missing.c_str();
  EXPECT_EQ(Wiz_SingleEntryUnzip(0, nullptr, 0, nullptr, &options, nullptr), kUnzipBadCall);
}

}  // namespace
