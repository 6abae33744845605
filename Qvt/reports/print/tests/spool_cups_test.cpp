// Two spooled form jobs for two queues of a CUPS server of the test's own (its own socket,
// configuration and folders; each queue's device is a capture file): each queue receives
// its own job's pages. Skipped where the CUPS server is not installed.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Qvt/reports/print/form_layout.h"
#include "Qvt/reports/print/form_page_device.h"
#include "Qvt/reports/print/form_spool.h"
#include "Qvt/reports/print/tests/print_test_support.h"
#include "testsupport/child_process.h"

extern char** environ;

namespace qvtprint {
namespace {

using namespace testing_support;
constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";

// Starts a program without waiting for it; -1 when that fails. posix_spawn does not search PATH,
// so args[0] must be a full path. The pointers in argv refer to the strings of args, which outlive
// the call.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Answers the exit code, or -1 when the program could not be started or waited for, or was ended
// by a signal.
int RunToEnd(const std::vector<std::string>& args) {
  const pid_t pid = Spawn(args);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls done every 20 ms and gives up after about 20 seconds. The condition is asked before the
// clock, so one that already holds succeeds at once; the steady clock keeps changes of the system
// time out of the limit.
template <typename Done>
bool WaitFor(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The temporary stream is closed at the end of its statement, so the content is written before the
// mode is set. chmod sets the mode exactly, whatever the umask is.
void Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

// A CUPS server in a folder of its own with the queues "LaserA" and "LaserB" capturing
// into out/<queue>.prn.
class PrivateCups {
 public:
  // Lays out the folders and configuration first, then starts the server, waits for its socket and
  // only then creates the queues, since lpadmin needs a listening server. Failures do not throw;
  // they leave up_ false for the test to check.
  PrivateCups() {
    const std::string& d = dir_.path();
    chmod(d.c_str(), 0755);  // the backend runs as the print system's user
    for (const char* sub : {"conf", "spool", "cache", "state", "log", "tmp", "out", "bin/backend"})
      std::filesystem::create_directories(d + "/" + sub);
    // World-writable with the sticky bit: the server's helpers may run as another user and must
    // create files here.
    chmod((d + "/out").c_str(), 01777);
    chmod((d + "/tmp").c_str(), 01777);
    // ServerBin points to this folder's bin, so the installed helper programs are linked in, while
    // the backend folder holds only the capture script.
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", d + "/bin/daemon");
    Write(d + "/conf/cupsd.conf", "Listen " + Socket() +
                                      "\nLogLevel warn\nWebInterface No\n<Location />\n  Order allow,deny\n"
                                      "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                                      "    Order deny,allow\n  </Limit>\n</Policy>\n");
    Write(d + "/conf/cups-files.conf", "ServerRoot " + d + "/conf\nServerBin " + d + "/bin\nRequestRoot " + d +
                                           "/spool\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nTempDir " +
                                           d + "/tmp\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                                           "/log/access_log\nPageLog " + d + "/log/page_log\n");
    // Called without arguments, the script lists its device. For a job it copies the sixth
    // argument's file, or standard input, to the path after "capture:". It writes to a ".part"
    // name and renames it at the end, so a capture file that exists is also complete; the waits in
    // the test depend on this.
    Write(d + "/bin/backend/capture",
          "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
          "out=${DEVICE_URI#capture:}\nif [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
          "mv \"$out.part\" \"$out\"\n",
          0755);
    // The -f option keeps cupsd in the foreground, so it does not detach from the process started
    // here.
    pid_ = Spawn(testsupport::TiedToThisProcess(
        {kCupsd, "-f", "-c", d + "/conf/cupsd.conf", "-s", d + "/conf/cups-files.conf"}));
    up_ = pid_ > 0 && WaitFor([&] { return std::filesystem::exists(Socket()); });
    // After a first failure the remaining queues are not tried. The -E after -p enables the queue
    // and lets it accept jobs.
    for (const char* queue : {"LaserA", "LaserB"})
      up_ = up_ && RunToEnd({kLpadmin, "-h", Socket(), "-p", queue, "-v", "capture:" + Output(queue), "-E"}) == 0;
  }
  // Ends the server and reaps it. Members are destroyed after this body, so dir_ outlives the
  // server that works in it.
  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool IsUp() const { return up_; }
  std::string Socket() const { return dir_.path() + "/cups.sock"; }
  std::string Output(const std::string& queue) const { return dir_.path() + "/out/" + queue + ".prn"; }
  const std::string& Folder() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_;
  pid_t pid_ = -1;
  bool up_ = false;
};

// The sender handed to SendSpoolFile: one job with one document, whose bytes go out in a single
// write. The raw format keeps CUPS from converting the data, so the capture can be compared byte
// for byte. CUPS_HTTP_DEFAULT uses the server set with cupsSetServer.
bool SendRaw(const std::string& device, const std::string& title, const unsigned char* data,
             std::size_t size) {
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, device.c_str(), title.c_str(), 0, nullptr);
  if (job <= 0) return false;
  // The closing 1 marks this as the job's last document, so the job can be processed once it is
  // finished.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, device.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE)
    return false;
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(data), size) != HTTP_STATUS_CONTINUE)
    return false;
  return cupsFinishDocument(CUPS_HTTP_DEFAULT, device.c_str()) == IPP_STATUS_OK;
}

// A data group that draws one line of text and is so high that each output fills a page; the
// number of outputs thus becomes the number of pages.
class PageGroup : public LayoutGroup {
 public:
  explicit PageGroup(std::string text) : text_(std::move(text)) {}
  int Id() const override { return 8; }
  std::uint32_t Flags() const override { return flags::AutoReset; }
  int Order() const override { return 1; }
  std::string Symbol() const override { return "P"; }
  std::string GroupName() const override { return "Positionen"; }
  int Width() const override { return 3000; }
  int Height() const override { return 8000; }  // one a page
  int Kind() const override { return kKindData; }
  void Draw(FormPageDevice& device, int x, int y) override {
    device.DrawText(x, y, 150, QString::fromStdString(text_));
  }

 private:
  std::string text_;
};

// Prints the given number of pages into the spool for one device. Prepare comes before OutputFile
// is asked, and the document is ended before End takes the job over. A failing ASSERT leaves only
// this function; the calling test goes on.
void SpoolPages(const std::string& user, const std::string& device, const std::string& text, int pages) {
  FormSpool spool;
  spool.Prepare(user, "FORM", 1);
  FormPageDevice out(PageMode::Printer, QString::fromStdString(spool.OutputFile()), {}, {});
  ASSERT_TRUE(out.BeginDocument("Formular"));
  PageGroup group(text);
  FormLayout layout("FORM.FR", {&group}, out, {});
  layout.Start();
  for (int i = 0; i < pages; ++i) layout.OutputGroups(flags::AutoReset, kKindData);
  layout.Finish();
  ASSERT_TRUE(out.EndDocument());
  ASSERT_EQ(spool.End(device, "Formular"), "");
}

TEST(SpoolCupsTest, EachQueueReceivesItsOwnSpooledJob) {
  if (!std::filesystem::exists(kCupsd) || !std::filesystem::exists(kLpadmin)) GTEST_SKIP() << "no CUPS server";
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  EnsureGuiApp();
  PrivateCups cups;
  ASSERT_TRUE(cups.IsUp());
  const std::string user = cups.Folder() + "/user";
  std::filesystem::create_directories(user);
  // Both jobs use the same folder, name and number, so they share one spool file and one control
  // file.
  SpoolPages(user, "LaserA", "Erster Auftrag", 3);
  SpoolPages(user, "LaserB", "Zweiter Auftrag", 2);
  // The control file names the printer of the job spooled last.
  EXPECT_EQ(ReadAll(user + "/FORM.CT1"), (std::vector<unsigned char>{'L', 'a', 's', 'e', 'r', 'B', '\r', '\n'}));

  // Must precede the sending, or the jobs would go to the machine's usual server.
  cupsSetServer(cups.Socket().c_str());
  std::string error;
  // LaserB is passed as the printer, yet the first job must still reach LaserA: the device comes
  // from the spool file's own entries.
  EXPECT_TRUE(SendSpoolFile(ReadAll(user + "/FORM.SP1"), "LaserB", SendRaw, &error)) << error;
  // Sending returns before the backend has run, so the test waits for the capture files.
  ASSERT_TRUE(WaitFor([&] {
    return std::filesystem::exists(cups.Output("LaserA")) && std::filesystem::exists(cups.Output("LaserB"));
  }));
  // Different page counts and texts make swapped or merged jobs show up.
  EXPECT_EQ(PdfPages(cups.Output("LaserA")), 3);
  EXPECT_EQ(PdfPages(cups.Output("LaserB")), 2);
  EXPECT_NE(PdfPageText(cups.Output("LaserA"), 1).find("Erster Auftrag"), std::string::npos);
  EXPECT_NE(PdfPageText(cups.Output("LaserB"), 2).find("Zweiter Auftrag"), std::string::npos);

  // A spool file without the container goes unchanged to the control file's printer.
  std::filesystem::remove(cups.Output("LaserB"));
  const std::vector<unsigned char> plain = {'%', '!', 'r', 'a', 'w', '\n'};
  EXPECT_TRUE(SendSpoolFile(plain, "LaserB", SendRaw, &error)) << error;
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(cups.Output("LaserB")); }));
  EXPECT_EQ(ReadAll(cups.Output("LaserB")), plain);
  // Null puts the CUPS client back to its default server for whatever runs later in this process.
  cupsSetServer(nullptr);
}

}  // namespace
}  // namespace qvtprint
