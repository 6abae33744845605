// qvt_table_server: serves the tables below its data root to the system's clients over
// TCP until SIGTERM or SIGINT. See docs/table_server.md for the configuration.
#include <cstdio>
#include <string>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "platform/processes/stop_signal.h"
#include "table_server/server_config.h"
#include "table_server/table_server.h"

int main(int argc, char** argv) {
  platform::BlockStopSignals();
  tblserver::ServerConfig config;
  std::string error;
  if (!tblserver::ParseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                         &config, &error)) {
    std::fprintf(stderr, "qvt_table_server: %s\n", error.c_str());
    return 2;
  }
  SetQVTDBServerFlag();
  ld_init(0, nullptr, nullptr, nullptr, 0, 250);
  tblserver::TableServer server(config);
  if (!server.Start(&error)) {
    std::fprintf(stderr, "qvt_table_server: %s\n", error.c_str());
    return 1;
  }
  std::printf("qvt_table_server: serving %s on port %u\n", config.data_root.c_str(),
              static_cast<unsigned>(server.Port()));
  std::fflush(stdout);
  platform::WaitForStopSignal();
  server.Stop();
  ld_shutdown();
  return 0;
}
