// Reading the table server's configuration file and command line.
#include "table_server/server_config.h"

#include <charconv>
#include <fstream>

#include "platform/files/folder.h"
#include "platform/text/case_map.h"

namespace tblserver {

namespace {

// Cuts blanks at both ends and keeps inner ones. The set includes "\r" because std::getline leaves
// it on lines ending in "\r\n". A text of blanks alone has no first character to keep and gives
// "".
std::string ConfigTrim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string ConfigUpper(std::string text) {
  // The cast to unsigned char keeps bytes from 128 on from turning negative where char is signed.
  for (char& c : text) c = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
  return text;
}

// The whole text must be digits: for "80a" from_chars stops at the "a", short of the end, and the
// port is refused. An empty or overflowing text sets error instead. *port changes only on success;
// 0 is accepted.
bool ConfigPort(const std::string& text, int* port) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535)
    return false;
  *port = value;
  return true;
}

// A whole number in [low, high].
bool ConfigNumber(const std::string& text, int low, int high, int* number) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return false;
  *number = value;
  return true;
}

constexpr char kServerUsage[] =
    "usage: qvt_table_server --config FILE [--root DIR] [--port N] [--bind ADDRESS]";

// The number setting of a key, or null.
int* ConfigNumberField(const std::string& key, ServerConfig* config) {
  // Keys are compared in upper case, so the caller passes them through ConfigUpper first. The
  // pointer leads into *config, and the caller writes the checked number through it.
  if (key == "MAXCONNECTIONS") return &config->max_connections;
  if (key == "MAXPERPEER") return &config->max_per_peer;
  if (key == "MAXLOGONS") return &config->max_logons;
  if (key == "MAXLOGONSPERPEER") return &config->max_logons_per_peer;
  if (key == "LOGONTIME") return &config->logon_seconds;
  if (key == "TRANSACTIONWAIT") return &config->transaction_wait_seconds;
  if (key == "TRANSACTIONIDLE") return &config->transaction_idle_seconds;
  return nullptr;
}

}  // namespace

bool ReadServerConfig(const std::string& path, ServerConfig* config, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read the configuration file " + path;
    return false;
  }
  std::string line;
  int number = 0;
  // Each line takes effect as it is read: a repeated key overwrites the earlier value, and after a
  // refused line the settings above it stay in *config.
  while (std::getline(in, line)) {
    ++number;
    line = ConfigTrim(line);
    // Comments are known only at the start of a line. In "PORT = 80 # main" the value is "80 #
    // main", which ConfigPort refuses.
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Only the first "=" divides the line, so "DATAROOT = /a=b" gives "/a=b".
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
      *error = path + ":" + std::to_string(number) + ": expected KEY = value";
      return false;
    }
    const std::string key = ConfigUpper(ConfigTrim(line.substr(0, equals)));
    std::string value = ConfigTrim(line.substr(equals + 1));
    // Quotes go after trimming, so they can protect outer blanks. The size test keeps a lone
    // quote, which is both front and back, as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    if (key == "DATAROOT") {
      config->data_root = value;
    } else if (key == "PORT") {
      if (!ConfigPort(value, &config->port)) {
        *error = path + ":" + std::to_string(number) + ": not a port number: " + value;
        return false;
      }
    } else if (key == "BIND") {
      config->bind_address = value;
    } else if (key == "SECRET") {
      config->secret = value;
    } else if (int* target = ConfigNumberField(key, config); target != nullptr) {
      if (!ConfigNumber(value, 1, 1000000, target)) {
        *error = path + ":" + std::to_string(number) + ": not a number from 1 on: " + value;
        return false;
      }
    } else {
      *error = path + ":" + std::to_string(number) + ": unknown key " + key;
      return false;
    }
  }
  return true;
}

bool ParseServerCommandLine(const std::vector<std::string>& args, ServerConfig* config,
                            std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Every option takes a value, so one standing last gets the usage text.
    if (i + 1 >= args.size()) {
      *error = kServerUsage;
      return false;
    }
    const std::string& value = args[++i];
    if (option == "--config") {
      // Arguments apply from left to right: with PORT = 5000 in the file, "--config F --port 6000"
      // ends with 6000, the reverse order with 5000.
      if (!ReadServerConfig(value, config, error)) return false;
    } else if (option == "--root") {
      config->data_root = value;
    } else if (option == "--port") {
      if (!ConfigPort(value, &config->port)) {
        *error = "not a port number: " + value;
        return false;
      }
    } else if (option == "--bind") {
      config->bind_address = value;
    } else {
      *error = kServerUsage;
      return false;
    }
  }
  // Checked after all arguments, since the root may come from the file or from --root. No option
  // sets the secret.
  if (config->data_root.empty() || config->secret.empty()) {
    *error = "the configuration must name DATAROOT and SECRET";
    return false;
  }
  if (!platform::IsFolder(config->data_root)) {
    *error = "the data root " + config->data_root + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace tblserver
