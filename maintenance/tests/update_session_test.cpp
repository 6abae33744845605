// The first phase of a program update without its window: disks and folders copied by
// their lists in the right order, archives unpacked, the lists' targets kept inside the
// installation, and what the copier gets.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Qvtappl/program/message_box.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/tests/update_fixture.h"
#include "maintenance/update_list.h"
#include "maintenance/update_session.h"
#include "testsupport/child_process.h"
#include "unzip/tests/zip_writer.h"

namespace {

using qvtserv::UpdateInstruction;
using qvtserv::UpdateInstructionText;
using qvtserv::UpdateSession;
using servtest::Installation;

// Answers every message box with OK at once, so a refusal can't block a test, and keeps the texts
// in order. It is the process's handler while it lives; the destructor leaves none installed
// instead of restoring an earlier one.
class RecordingBoxes final : public MessageBoxHandler {
 public:
  RecordingBoxes() { SetMessageBoxHandler(this); }
  ~RecordingBoxes() override { SetMessageBoxHandler(nullptr); }
  int Show(const std::string& text, int, CallMeBack*) override {
    shown.push_back(text);
    return kIdOk;
  }
  std::vector<std::string> shown;
};

// The installation is the first member, so its folder is current before the media folder and the
// box handler are made, and it is torn down last. The media folder lies outside it, as real update
// media would.
class UpdateSessionTest : public ::testing::Test {
 protected:
  // An update folder with the disk's list and files.
  std::string MakeDisk(const std::string& name, int disk, const std::string& list,
                       const std::map<std::string, std::string>& files) {
    // Files lie beside the list under the names given, without the folders that the list's lines
    // carry. No label is set, so a disk counts as unlabelled until the test fills labels_.
    const std::string folder = media_.File(name);
    servtest::WriteFileIn(folder, qvtserv::ListFileName(disk), list);
    for (const auto& [file, bytes] : files) servtest::WriteFileIn(folder, file, bytes);
    return folder;
  }

  void UseLabels(UpdateSession& session) {
    // A missing folder fails the read. An existing one without an entry succeeds with an empty
    // label, which is how the tests tell an unreadable source from an unlabelled one.
    session.SetLabelReader([this](const std::string& source, std::string* label) {
      if (!std::filesystem::exists(source)) return false;
      *label = labels_[source];
      return true;
    });
  }

  std::string Log() const { return install_.ReadText("UPDATE.PRO"); }

  Installation install_;
  testsupport::TempDir media_;
  std::map<std::string, std::string> labels_;
  RecordingBoxes boxes_;
};

TEST_F(UpdateSessionTest, LabelledDisksEndTheCopyAndGoWhereTheirListsSay) {
  const std::string one = MakeDisk("eins", 1, "BIN\\QVT.EXE\r\nBIN\\QVTCP.EXE\r\n", {{"QVT.EXE", "neu"}, {"QVTCP.EXE", "cp"}});
  // The blank line must be skipped, and the last line has no line end; both cases are in this one
  // list.
  const std::string two = MakeDisk("zwei", 2, "Formular\\KD.DB\r\n\r\nLIESMICH.TXT", {{"KD.DB", "def"}, {"LIESMICH.TXT", "l"}});
  // The labels carry the disk's number and the total, so the session knows that disk 2 is the
  // last.
  labels_[one] = "QVT1OF2";
  labels_[two] = "QVT2OF2";
  UpdateSession session("A:\\");
  UseLabels(session);
  EXPECT_EQ(session.Instruction(), UpdateInstructionText(UpdateInstruction::kStart));
  // Disk 2 is offered first on purpose: the session must refuse it and still accept disk 1
  // afterwards.
  session.SetSource(two);
  session.CopyDisk();
  EXPECT_EQ(session.Instruction(), UpdateInstructionText(UpdateInstruction::kOutOfOrder));
  EXPECT_FALSE(install_.Exists("UpdData")) << "the disk out of order copies nothing";
  session.SetSource(one);
  session.CopyDisk();
  EXPECT_EQ(session.Instruction(), UpdateInstructionText(UpdateInstruction::kAfterDisk));
  EXPECT_EQ(session.DiskCount(), 2);
  // The number is that of the disk wanted next, no longer the one just copied.
  EXPECT_EQ(session.DiskNumber(), 2);
  EXPECT_FALSE(session.OkEnabled()) << "labelled disks end by themselves";
  EXPECT_FALSE(session.Ended());
  session.SetSource(two);
  session.CopyDisk();
  EXPECT_TRUE(session.Ended());
  EXPECT_EQ(install_.ReadText("UpdData/QVT.EXE"), "neu");
  EXPECT_EQ(install_.ReadText("UpdData/LIESMICH.TXT"), "l") << "a last line without CR LF counts";
  // The list says BIN\QVTCP.EXE, but the copier arrives as BIN/qvtcp, in lower case and without
  // extension.
  EXPECT_EQ(install_.ReadText("BIN/qvtcp"), "cp") << "the copier is put in place at once";
  EXPECT_TRUE(install_.Exists("FList001.txt") && install_.Exists("FList002.txt"));
  EXPECT_NE(Log().find("Attempt Copy " + one + "\\QVT.EXE to UpdData\\,done\n"), std::string::npos) << Log();
  // The log counts disks from 0, and status 1 means success. The next attempt follows directly, so
  // the refused disk left no line in between.
  EXPECT_NE(Log().find("Disk 0 kopiert, Status : 1\nAttempt"), std::string::npos) << Log();

  // Must be set before Finish, which puts the existing command behind /RL: in the copier's own
  // command line.
  SetReload("SPAWNED");
  ASSERT_TRUE(session.Finish());
  // The list holds pairs of lines, source then target. QVTCP.EXE is absent because it is already
  // in place, and a file for the main folder gets the target prefix ".\".
  EXPECT_EQ(install_.ReadText(qvtserv::kCopyListFile),
            "UpdData\\QVT.EXE\r\nBIN\\QVT.EXE\r\nUpdData\\KD.DB\r\nFormular\\KD.DB\r\n"
            "UpdData\\LIESMICH.TXT\r\n.\\LIESMICH.TXT\r\n");
  EXPECT_STREQ(GetReload(), "QVTCp.EXE /RL:SPAWNED");
  EXPECT_EQ(install_.ReadText("UpdDrive.Txt"), two + "\r\n");
  EXPECT_EQ(qvtserv::LastUpdateSource(), two);
  // The reload command is process-wide, so it is cleared for the tests that follow.
  SetReload("");
}

// Without labels the session can't know the last disk, so OK stays enabled and the user ends the
// copy.
TEST_F(UpdateSessionTest, UnlabelledFoldersCountUpAndNeverEndByThemselves) {
  const std::string one = MakeDisk("eins", 1, "A.TXT\r\n", {{"A.TXT", "a"}});
  const std::string two = MakeDisk("zwei", 2, "B.TXT\r\n", {{"B.TXT", "b"}});
  UpdateSession session("A:\\");
  UseLabels(session);
  session.SetSource(one);
  session.CopyDisk();
  EXPECT_TRUE(session.OkEnabled());
  EXPECT_EQ(session.DiskNumber(), 2);
  session.SetSource(two);
  session.CopyDisk();
  EXPECT_EQ(session.DisksCopied(), 2);
  EXPECT_FALSE(session.Ended());
  // A folder that doesn't exist gives a read error and leaves the count at 2.
  session.SetSource(media_.File("fehlt"));
  session.CopyDisk();
  EXPECT_EQ(session.Instruction(), UpdateInstructionText(UpdateInstruction::kReadError));
  EXPECT_EQ(session.DisksCopied(), 2);
}

TEST_F(UpdateSessionTest, ListsNamingPlacesOutsideTheInstallationAreRefused) {
  testsupport::TempDir elsewhere;
  // RAUS\RAUS.TXT looks like a path inside the installation but leads out through this link, so
  // checking the text of a line alone would miss it.
  std::filesystem::create_directory_symlink(elsewhere.path(), install_.File("RAUS"));
  const std::string disk = MakeDisk("eins", 1,
                                    "..\\RAUS.TXT\r\nC:\\RAUS.TXT\r\n\\etc\\RAUS.TXT\r\nRAUS\\RAUS.TXT\r\n"
                                    "BIN\\..\\..\\RAUS.TXT\r\nGUT.TXT\r\n",
                                    {{"RAUS.TXT", "x"}, {"GUT.TXT", "g"}});
  UpdateSession session("A:\\");
  UseLabels(session);
  session.SetSource(disk);
  session.CopyDisk();
  // Six lines go in and one survives; the list adds itself as the second entry. This count also
  // covers the BIN\..\.. line, which the log check below leaves out.
  ASSERT_EQ(session.Files().size(), 2u) << "the good line and the list itself";
  EXPECT_EQ(session.Files()[0].name, "GUT.TXT");
  for (const char* line : {"..\\RAUS.TXT", "C:\\RAUS.TXT", "\\etc\\RAUS.TXT", "RAUS\\RAUS.TXT"})
    EXPECT_NE(Log().find(std::string("abgelehnt : ") + line + "\n"), std::string::npos) << line;
}

TEST_F(UpdateSessionTest, AFailedCopyLeavesTheDiskUncountedAndIsNotListed) {
  // The missing file stands in the middle, so the test shows what happens to files before and
  // after it.
  const std::string disk = MakeDisk("eins", 1, "A.TXT\r\nFEHLT.TXT\r\nB.TXT\r\n", {{"A.TXT", "a"}, {"B.TXT", "b"}});
  UpdateSession session("A:\\");
  UseLabels(session);
  session.SetSource(disk);
  session.CopyDisk();
  EXPECT_EQ(session.DisksCopied(), 0);
  EXPECT_EQ(session.Instruction(), UpdateInstructionText(UpdateInstruction::kReadError));
  // The status line follows the error directly: the copy stops at the first failure and B.TXT is
  // never attempted.
  EXPECT_NE(Log().find("Error, Copy failed, .\\FEHLT.TXT\nDisk 0 kopiert, Status : 0\n"), std::string::npos) << Log();
  // Parts are named by file, process id and a counter; none may remain after a failed copy.
  EXPECT_FALSE(install_.Exists("UpdData/.FEHLT.TXT.~" + std::to_string(::getpid()) + "-000"));
  // Finish still succeeds after a failed disk, listing what arrived and logging the rest.
  ASSERT_TRUE(session.Finish());
  EXPECT_EQ(install_.ReadText(qvtserv::kCopyListFile), "UpdData\\A.TXT\r\n.\\A.TXT\r\n")
      << "only what arrived is listed";
  EXPECT_NE(Log().find("nicht kopiert : .\\FEHLT.TXT"), std::string::npos) << Log();
  SetReload("");
}

TEST_F(UpdateSessionTest, AnArchiveIsUnpackedAndItsInPlaceFilesCopied) {
  const std::string archive = media_.File("update.zip");
  ASSERT_TRUE(ziptest::WriteZip(archive, {{"FList001.txt", "BIN\\QVT.EXE\r\nBIN\\QVTCP.EXE\r\n"},
                                          {"QVT.EXE", "neu"},
                                          {"QVTCP.EXE", "cp"}}));
  UpdateSession session("A:\\");
  ASSERT_TRUE(session.ArchivesAccepted());
  ASSERT_TRUE(session.UnpackArchive(archive));
  EXPECT_TRUE(session.Ended());
  EXPECT_EQ(install_.ReadText("BIN/qvtcp"), "cp");
  // The archive's list goes to the main folder, while the files it names go to UpdData.
  EXPECT_EQ(install_.ReadText("FList001.txt"), "BIN\\QVT.EXE\r\nBIN\\QVTCP.EXE\r\n");
  ASSERT_TRUE(session.Finish());
  EXPECT_EQ(install_.ReadText(qvtserv::kCopyListFile), "UpdData\\QVT.EXE\r\nBIN\\QVT.EXE\r\n");
  // No reload command was set, so the copier gets no /RL: argument.
  EXPECT_STREQ(GetReload(), "QVTCp.EXE");

  const std::string bad = media_.File("schlecht.zip");
  // Seen from UpdData, this name would land in the main folder, which is where the last check
  // looks.
  ASSERT_TRUE(ziptest::WriteZip(bad, {{"../RAUS.TXT", "x"}}));
  UpdateSession second("A:\\");
  EXPECT_FALSE(second.UnpackArchive(bad));
  EXPECT_FALSE(second.Ended());
  // One box in total also shows that the first archive raised none.
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].rfind("Fehler beim entpacken des Archivs " + bad + "\nName verl", 0), 0u) << boxes_.shown[0];
  EXPECT_FALSE(std::filesystem::exists(install_.File("RAUS.TXT")));
  SetReload("");
}

// A small archive that unpacks to gigabytes, and an update folder that is a link out of
// the installation, are refused with a box saying why; nothing is written.
TEST_F(UpdateSessionTest, AZipBombAndALinkedUpdateFolderAreRefusedWithAMessage) {
  const std::string bomb = media_.File("bombe.zip");
  const std::uint64_t gib = std::uint64_t{1} << 30;
  // Three entries of 1000 bytes, each given a size of 1 GiB, add up to 3 GiB, above the 2 GB named
  // in the message.
  ASSERT_TRUE(ziptest::WriteZip(bomb, {{"A.BIN", std::string(1000, 'a'), false, nullptr, gib},
                                       {"B.BIN", std::string(1000, 'b'), false, nullptr, gib},
                                       {"C.BIN", std::string(1000, 'c'), false, nullptr, gib}}));
  {
    UpdateSession session("A:\\");
    EXPECT_FALSE(session.UnpackArchive(bomb));
  }
  ASSERT_EQ(boxes_.shown.size(), 1u);
  // The text is in a single-byte encoding. The literal is split because the "e" of "er" would
  // otherwise be read as another hex digit of \xDF.
  EXPECT_NE(boxes_.shown[0].find("Archiv abgelehnt: entpackt gr\xF6\xDF" "er als 2 GB"), std::string::npos)
      << boxes_.shown[0];
  EXPECT_FALSE(install_.Exists("UpdData/A.BIN"));

  testsupport::TempDir elsewhere;
  // The path must be free before the link can take the folder's place.
  std::filesystem::remove_all(install_.File("UpdData"));
  std::filesystem::create_directory_symlink(elsewhere.path(), install_.File("UpdData"));
  const std::string archive = media_.File("update.zip");
  ASSERT_TRUE(ziptest::WriteZip(archive, {{"FList001.txt", "QVT.EXE\r\n"}, {"QVT.EXE", "neu"}}));
  {
    UpdateSession session("A:\\");
    EXPECT_FALSE(session.UnpackArchive(archive));
  }
  // The handler keeps texts across both sessions, so the second refusal is entry 1.
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_NE(boxes_.shown[1].find("ist ein Verweis aus der Installation hinaus"), std::string::npos) << boxes_.shown[1];
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

// A session killed while it copied leaves its parts in the update folder; the next
// session deletes them (a running session's are kept).
TEST_F(UpdateSessionTest, TheNextSessionDeletesWhatAKilledOneLeftInTheUpdateFolder) {
  // The child ends at once and is waited for, which yields a process id that no longer runs. It
  // uses _exit so that it doesn't run the test program's cleanup.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  std::filesystem::create_directories(install_.File("UpdData/BIN"));
  const std::string dead = ".QVT.EXE.~" + std::to_string(child) + "-000";
  const std::string living = ".QVT.EXE.~" + std::to_string(::getpid()) + "-000";
  // Four cases: a part without a process id, one of a dead process, one of this running process,
  // and a finished file. The first two must go, the others stay.
  for (const std::string& name : {std::string("GROSS.BIN.$$$"), dead, living, std::string("QVT.EXE")})
    servtest::WriteFileIn(install_.File("UpdData"), name, "teil");
  // Constructing the session is enough to clean up; no copy is started.
  UpdateSession session("A:\\");
  EXPECT_FALSE(install_.Exists("UpdData/GROSS.BIN.$$$"));
  EXPECT_FALSE(install_.Exists("UpdData/" + dead));
  EXPECT_TRUE(install_.Exists("UpdData/" + living));
  EXPECT_TRUE(install_.Exists("UpdData/QVT.EXE"));
}

}  // namespace
