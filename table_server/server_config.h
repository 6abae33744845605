// The table server's configuration: a text file of "KEY = value" lines (keys in any letter
// case, "#" or ";" starts a comment line) and the command-line options that override it.
//
//   DATAROOT = /srv/qvt     the folder every client path is confined to (required)
//   PORT     = 5342         the TCP port
//   BIND     = 127.0.0.1    the local address to listen on (empty: every address)
//   SECRET   = ...          the logon secret the clients must prove (required)
#pragma once

#include <string>
#include <vector>

namespace tblserver {

struct ServerConfig {
  std::string data_root;
  int port = 5342;
  std::string bind_address = "127.0.0.1";
  std::string secret;
};

// Reads the configuration file into config; false with a message in *error when the
// file cannot be read or a line is malformed.
bool ReadServerConfig(const std::string& path, ServerConfig* config, std::string* error);

// Applies the command line ("--config FILE", "--root DIR", "--port N", "--bind ADDR"),
// then checks that the data root exists and a secret is set. False with a message
// (the usage text for an unknown option).
bool ParseServerCommandLine(const std::vector<std::string>& args, ServerConfig* config,
                            std::string* error);

}  // namespace tblserver
