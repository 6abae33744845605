// The phone book: "Telefonbuch.ini" in the profile folder, one section per connection.
//   [Buero]
//   Verbinden=/usr/bin/nmcli connection up id Buero     command that brings it up
//   Trennen=/usr/bin/nmcli connection down id Buero     command that takes it down
//   Status=/usr/local/bin/vpn-aktiv Buero               exit code 0 while connected
//   Zeitlimit=60                                        seconds each command may run
//   Geraetetyp=vpn                                      texts the status reports
//   Geraetename=tun0
// User name, password and domain reach the connect command on its standard input, one
// per line, never in its arguments.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace dvras {

struct PhoneBookEntry {
  std::string name;
  std::string connect_command;
  std::string hang_up_command;
  std::string status_command;
  std::chrono::milliseconds time_limit{60000};
  std::string device_type;
  std::string device_name;
};

// The file's text, or nullopt when there is no phone book or it cannot be read.
std::optional<std::string> ReadPhoneBookText();

// The section names in file order.
std::vector<std::string> PhoneBookEntryNames(const std::string& text);

// The entry of that name (letter case ignored, as section names are), or nullopt.
std::optional<PhoneBookEntry> FindPhoneBookEntry(const std::string& text, const std::string& name);

}  // namespace dvras
