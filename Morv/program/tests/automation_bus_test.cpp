// The automation of the built programs on a private session bus, driven as another
// program would: the workbench's compiled-program document (DocName, CreateView, Run)
// runs a program that writes a file, and the designer's automation document (DocName,
// Edit) opens a form of the demo installation, which then heads its recent-file list.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"
#include "testsupport/session_bus.h"

namespace {

namespace fs = std::filesystem;

// Starts the two programs lying beside the test binary as child processes and checks them from
// outside, through D-Bus replies and the files they write. A small program is first compiled in
// this process into a work folder. Both children then get the same bus address and profile folder,
// and the test waits for their service names before its first call. Document names are set before
// the calls that act on them, effects are polled for, and at the end each process must exit with
// code 0.
std::string Built(const char* program) { return (fs::path(testsupport::SelfPath()).parent_path() / program).string(); }

// The compiler reports through the global ErrorFile and counts in the shared Compiler() state, so
// both are set before the call and put back after it. The image reaches the disk only if
// compilation succeeded.
void CompileTo(const std::string& path, const std::string& source) {
  std::FILE* errors = std::tmpfile();
  dvclib::ErrorFile = errors;
  dvclib::Compiler().total_errors = 0;
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("AUTO.DV", source, &image);
  // Cleared before fclose, so that the global never points to a closed stream.
  dvclib::ErrorFile = nullptr;
  dvclib::Compiler().total_errors = 0;
  std::fclose(errors);
  ASSERT_TRUE(ok);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

// Blocks for up to 60 seconds. A failed call is recorded under its method name but does not end
// the test, so callers must cope with a reply that lacks the expected arguments.
QVariantList Call(QDBusConnection& bus, const char* service, const char* path, const char* interface,
                  const char* method, const QVariantList& arguments = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                     QString::fromLatin1(interface), QString::fromLatin1(method));
  call.setArguments(arguments);
  const QDBusMessage reply = bus.call(call, QDBus::Block, 60000);
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method << ": " << reply.errorMessage().toStdString();
  return reply.arguments();
}

std::string ReadFile(const fs::path& path) { return testsupport::ReadWholeFile(path.string()); }

TEST(AutomationBus, WorkbenchAndDesignerAreDrivenOverThePrivateSessionBus) {
  // Declared first and so destroyed last, after the connection, the process handles and the
  // folders below.
  testsupport::PrivateSessionBus session;
  ASSERT_FALSE(session.Address().empty()) << "dbus-daemon did not start";
  testsupport::TempDir install;
  testsupport::TempDir profile;
  testsupport::TempDir work;
  demo::WriteDemoInstallation(install.path());
  const std::string program = work.File("auto.dx");
  // The program opens "lauf.txt" without a folder, so the file lands in the working folder of the
  // process that runs it.
  CompileTo(program,
            "INT MacMain() { INT H; OPEN# H, \"lauf.txt\", CHR(10), 512; PRINT# H, \"gelaufen\"; CLOSE# H; "
            "RETURN 0; }\n");

  platform::ProcessOptions options;
  // Both children get these settings: the offscreen platform needs no display, the temporary
  // configuration folder keeps the user's own profile out of the test, and the last entry leads
  // them to the private bus.
  options.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_CONFIG_HOME", profile.path()}, session.Environment()};
  options.working_folder = work.path();
  auto dvw = platform::ChildProcess::Start(testsupport::TiedToThisProcess({Built("dvw"), "--automation"}), options);
  // The options are reused with another folder. The workbench has already started in the work
  // folder, where the file is looked for later, and the designer starts in the demo installation.
  options.working_folder = install.path();
  auto morv = platform::ChildProcess::Start(testsupport::TiedToThisProcess({Built("morv")}), options);
  ASSERT_TRUE(dvw && morv);

  // Connects by address under a name of its own, because Qt's default session connection would
  // lead to the bus of the surrounding desktop session.
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(session.Address()), "automation-test");
  ASSERT_TRUE(bus.isConnected());
  // The processes start in their own time, and a call sent before a service name is registered
  // would fail. Both names must be present within 60 seconds.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return bus.interface()->isServiceRegistered(QStringLiteral("de.qvt.DVW")).value() &&
               bus.interface()->isServiceRegistered(QStringLiteral("de.qvt.Morv")).value();
      },
      60000));

  // The workbench: the name read back, a console made, the program run in it.
  constexpr char kDvw[] = "de.qvt.DVW";
  constexpr char kMakro[] = "de.qvt.DVW.Makro";
  // Run takes no argument, so the program to run has to be set here first.
  Call(bus, kDvw, "/Makro", kMakro, "SetDocName", {QString::fromStdString(program)});
  // value(0) gives an invalid variant for an empty list, so a failed call shows up as a differing
  // name instead of an access out of range.
  EXPECT_EQ(Call(bus, kDvw, "/Makro", kMakro, "DocName").value(0).toString().toStdString(), program);
  Call(bus, kDvw, "/Makro", kMakro, "CreateView");
  const QVariantList run = Call(bus, kDvw, "/Makro", kMakro, "Run");
  ASSERT_EQ(run.size(), 1);
  // Checks the type sent over the bus as well as the value: the result must arrive as a 16-bit
  // integer, and toInt alone would accept other number types.
  EXPECT_EQ(run[0].userType(), QMetaType::Short);
  EXPECT_EQ(run[0].toInt(), 0);
  // Compares the content and not just the presence of the file, so polling goes on until the
  // complete line has been written.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ReadFile(fs::path(work.path()) / "lauf.txt") == "gelaufen\n"; }, 60000));

  // The designer: the name read back, the form opened by Edit.
  constexpr char kMorv[] = "de.qvt.Morv";
  constexpr char kDocument[] = "de.qvt.Morv.Document";
  const std::string form = (fs::path(install.path()) / "Formular" / "BK.FR").string();
  Call(bus, kMorv, "/Document", kDocument, "SetDocName", {QString::fromStdString(form)});
  EXPECT_EQ(Call(bus, kMorv, "/Document", kDocument, "DocName").value(0).toString().toStdString(), form);
  const QVariantList edit = Call(bus, kMorv, "/Document", kDocument, "Edit");
  ASSERT_EQ(edit.size(), 1);
  EXPECT_EQ(edit[0].toInt(), 0);
  const fs::path designer_profile = fs::path(profile.path()) / "qvt" / "Q.V.T.-Software.ini";
  // The form's path in the profile is the visible proof that Edit opened it. The profile is
  // written by another process, hence the polling, and its text is printed on failure.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return ReadFile(designer_profile).find("File1=" + form) != std::string::npos; }, 60000))
      << ReadFile(designer_profile);

  Call(bus, kDvw, "/Makro", kMakro, "Quit");
  // kSignalled is the wait's result for a process that has ended, here after an ordinary Quit. It
  // does not refer to a POSIX signal.
  ASSERT_EQ(dvw->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled);
  EXPECT_EQ(dvw->ExitCode(), 0);
  // The designer is ended by SIGTERM instead of a bus call, and the exit code 0 expected below
  // means that the signal must lead to an orderly end.
  ASSERT_EQ(::kill(morv->Id(), SIGTERM), 0);
  ASSERT_EQ(morv->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled);
  EXPECT_EQ(morv->ExitCode(), 0);
}

}  // namespace
