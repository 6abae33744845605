// InitQVTPathes, CloseQVTAppFile and ld_shutdown. The global configuration table is one
// table object of the process, open between InitQVTPathes and CloseQVTAppFile or
// ld_shutdown.
#include "Qvtdb/tables/data_layer_startup.h"

#include <memory>
#include <string>

#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/path_list.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_definition_internal.h"
#include "Qvtdb/tables/table_server_request_internal.h"
#include "Qvtdb/tables/table_server_session.h"
#include "platform/base/environment.h"
#include "platform/files/folder.h"
#include "platform/files/read_plain_file.h"
#include "platform/text/codepage.h"

namespace {

// Holds the process's one configuration table in a single slot. InitQVTPathes sets the paths,
// announces them to a configured table server, and fills the slot only after the table has opened.
// CloseQVTAppFile and ld_shutdown empty it through StartupCloseGlobalTable.
// GlobalConfigurationTable lends out the bare pointer, which must not be used once the slot is
// emptied. The slot is allocated and not deleted, so process exit runs no destructor on the table.
std::unique_ptr<QVTFile>& StartupGlobalTable() {
  static auto* table = new std::unique_ptr<QVTFile>;
  return *table;
}

// Converts a UTF-8 literal to code page 1252 for error texts: the two bytes of "ö" become the
// single byte F6.
SString StartupText1252(const char* utf8) {
  return SString(platform::FromUtf8(platform::CodePage::k1252, utf8).c_str());
}

// An empty variable counts as unset: with TMPDIR="" and TMP="/var/tmp" the result is "/var/tmp".
SString StartupTempFolder() {
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    if (auto value = platform::EnvironmentVariable(name); value && !value->empty())
      return SString(value->c_str());
  }
  return SString("/tmp");
}

// The slot is emptied before Close runs, so it is null even when Close throws, and the local
// pointer still frees the object. A second call finds null and does nothing.
void StartupCloseGlobalTable() {
  std::unique_ptr<QVTFile> table = std::move(StartupGlobalTable());
  if (table != nullptr) table->Close();
}

}  // namespace

int InitQVTPathes() {
  std::string current;
  if (!platform::GetCurrentFolder(&current).ok()) throw QVTError("InitQVTPathes: no current folder");
  if (current.size() > 260) current.resize(260);
  using qvtdb::InstallPath;
  // The subfolder names below are appended without a separator, so this path must already end in
  // one.
  const SString main = VerifyPath(SString(current.c_str()));
  qvtdb::SetInstallPath(InstallPath::kMain, main);
  qvtdb::SetInstallPath(InstallPath::kData, main + SString("Mandant0\\"));
  qvtdb::SetInstallPath(InstallPath::kForm, main + SString("Formular\\"));
  qvtdb::SetInstallPath(InstallPath::kTemp, VerifyPath(StartupTempFolder()));
  qvtdb::ReloadPathList();

  if (ReadTBLClientConfig("TBLCLI.CFG")) {
    const SString relativeMain = qvtdb::ConfiguredRelativeMainPath();
    qvtdb::SetInstallPath(InstallPath::kRelMain, relativeMain);
    qvtdb::SetInstallPath(InstallPath::kRelData, relativeMain + SString("Mandant0\\"));
    qvtdb::SetInstallPath(InstallPath::kRelForm, relativeMain + SString("Formular\\"));
    SString host;
    SString port;
    GetTBLServer(host);
    GetTBLPort(port);
    TBLServConnect(host, port);
    // The reply's value is not used, but it has to be read: left in the stream, it would be taken
    // for the answer to the next request.
    qvtdb::RunServerRequest("InitQVTPathes: connection failure", [&](persistent_Socket& store) {
      store << SocketCmd{tblproto::kRelativeMainPath, 0} << relativeMain;
      std::int32_t unused = 0;
      store >> unused;
    });
  }

  StartupCloseGlobalTable();
  if (FileExistsEx("QVTCONF") == 0) throw QVTError("QVTCONF nicht gefunden");
  // A fifo, a device, a folder or a file too large as the definition is no running
  // reorganisation: the start says what stands there instead.
  const std::string definition = std::string(QVTFormPath().View()) + "AA.DB";
  platform::File probe;
  // Only these results end the start here. Other failures, such as a missing file, fall through to
  // the table's own Open, which reports them.
  if (const platform::FileStatus status =
          platform::OpenPlainFile(definition, platform::OpenOptions{}, &probe, qvtdb::kMaxDefinitionFileSize);
      platform::IsNoPlainFile(status) || status.code() == platform::FileCode::kInvalidArgument) {
    throw QVTError((platform::PlainFileMessage(status, definition, qvtdb::kMaxDefinitionFileSize) +
                    StartupText1252("\nQVT - Programmstart nicht möglich\n").GetData())
                       .c_str());
  }
  (void)probe.Close();
  auto table = std::make_unique<QVTFile>();
  try {
    table->Open("AA");
  } catch (const QVTError& error) {
    // A second error from closing the half-open table is dropped, so that the error of Open is the
    // one reported, with its class and code kept.
    try {
      table->Close();
    } catch (const QVTError&) {
    }
    throw QVTError((error.ErrorText() +
                    StartupText1252("\nQVT - Programmstart nicht möglich\nReorganisation oder Update "
                                     "läuft!!\n"))
                       .GetData(),
                   error.ErrorClass(), error.ErrorCode());
  }
  StartupGlobalTable() = std::move(table);
  return 0;
}

int CloseQVTAppFile() {
  try {
    StartupCloseGlobalTable();
  } catch (const QVTError& error) {
    throw QVTError(
        (error.ErrorText() + StartupText1252("\n\nQVT - Reorganisation / Update nicht möglich!!\n"))
            .GetData(),
        error.ErrorClass(), error.ErrorCode());
  }
  return 0;
}

// The order matters: the table closes while the definition cache and the server connection still
// exist, then remaining locks go, and the logoff needs the connection that TBLServDisconnect ends.
void ld_shutdown() {
  try {
    StartupCloseGlobalTable();
  } catch (const QVTError&) {
    // The program ends anyway; its locks are released below.
  }
  ClearDBMap();
  FileHandle::UnlockAllHandles();
  try {
    TBLServLogoff();
  } catch (const QVTError&) {
    // The connection is gone either way.
  }
  TBLServDisconnect();
  SSocketCleanup();
}

namespace qvtdb {

QVTFile* GlobalConfigurationTable() { return StartupGlobalTable().get(); }

}  // namespace qvtdb
