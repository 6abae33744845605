// The table server's configuration: a text file of "KEY = value" lines (keys in any letter
// case, "#" or ";" starts a comment line) and the command-line options that override it.
//
//   DATAROOT = /srv/qvt     the folder every client path is confined to (required)
//   PORT     = 5342         the TCP port
//   BIND     = 127.0.0.1    the local address to listen on (empty: every address)
//   SECRET   = ...          the logon secret the clients must prove (required)
//   MAXCONNECTIONS = 256    connections served at once; more are closed at once
//   MAXPERPEER     = 64     connections of one peer address served at once
//   MAXLOGONS      = 64     connections still logging on, in all; more are closed at once
//   MAXLOGONSPERPEER = 8    connections still logging on from one peer address
//   LOGONTIME      = 10     seconds a client has for its whole logon
//   TRANSACTIONWAIT = 60    seconds a request waits for another client's transaction
//                           on its table before it fails
//   TRANSACTIONIDLE = 30    seconds a client inside a transaction may send nothing; then
//                           its connection is ended and the transaction rolled back
#pragma once

#include <string>
#include <vector>

namespace tblserver {

struct ServerConfig {
  std::string data_root;
  int port = 5342;
  std::string bind_address = "127.0.0.1";
  std::string secret;
  int max_connections = 256;
  int max_per_peer = 64;
  int max_logons = 64;
  int max_logons_per_peer = 8;
  int logon_seconds = 10;
  int transaction_wait_seconds = 60;
  int transaction_idle_seconds = 30;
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
