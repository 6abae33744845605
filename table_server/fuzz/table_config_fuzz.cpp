// Fuzz target for the configuration files of the table server and its clients: the
// input's first byte picks the file (even: the client's "TBLCLI.CFG", odd: the server's
// configuration), the rest is the file, read from the scratch folder. Reading must end in
// settings or a refusal with a message; a crash, a hang or a sanitizer report is a
// finding.
#include <cstdint>
#include <string>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtdb/tables/table_server_session.h"
#include "table_server/server_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  qvtfuzz::EmptyScratchFolder();
  if (data[0] % 2 == 0) {
    const std::string path = qvtfuzz::WriteScratchFile("TBLCLI.CFG", data + 1, size - 1);
    (void)ReadTBLClientConfig(path.c_str());
    SString host;
    SString port;
    GetTBLServer(host);
    GetTBLPort(port);
  } else {
    const std::string path = qvtfuzz::WriteScratchFile("tblserver.cfg", data + 1, size - 1);
    tblserver::ServerConfig config;
    std::string error;
    (void)tblserver::ReadServerConfig(path, &config, &error);
  }
  return 0;
}
