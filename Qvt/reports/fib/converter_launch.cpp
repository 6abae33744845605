/*
 * Builds the converter's start from plain strings, without touching the application or the job.
 * The functions don't call one another: the caller picks the configuration, has it checked, builds
 * the arguments and only then starts the process, and it must stop itself when the check fails.
 */
#include "Qvt/reports/fib/converter_launch.h"

#include <cctype>

#include "platform/processes/process.h"

std::string FibConfiguration(const std::string& formEntry, const std::string& clientFirm,
                             const std::string& ruleConfiguration) {
  if (formEntry.empty())
    return "Mandant" + clientFirm + "\\" + (ruleConfiguration.empty() ? std::string("FIBCONF") : ruleConfiguration);
  std::string configuration = formEntry;
  // The cast matters: 1252 letters above 127 may be negative as char, which toupper must not get.
  for (char& c : configuration) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // With firm 3, "mandant?\fib?.cfg" gives "MANDANT3\FIB3.CFG", but "fib?.cfg" only becomes
  // "FIB?.CFG".
  if (configuration.find("MANDANT?") != std::string::npos) {
    std::string replaced;
    for (const char c : configuration) {
      if (c == '?')
        replaced += clientFirm;
      else
        replaced += c;
    }
    configuration = replaced;
  }
  return configuration;
}

bool ConfigurationStaysInside(const std::string& configuration) {
  if (configuration.empty()) return true;
  if (configuration[0] == '\\' || configuration[0] == '/' || configuration.find(':') != std::string::npos)
    return false;
  std::size_t at = 0;
  while (at <= configuration.size()) {
    std::size_t end = configuration.find_first_of("\\/", at);
    if (end == std::string::npos) end = configuration.size();
    // Whole segments are compared, so "A\..B\C" passes and "MANDANT1\..\X" does not.
    if (end - at == 2 && configuration.compare(at, 2, "..") == 0) return false;
    at = end + 1;
  }
  return true;
}

std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t separator = name.find_last_of("\\/");
  // A dot before the last separator belongs to a folder: "/tmp/a.b/AB12" stays whole.
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return name;
  return name.substr(0, dot);
}

std::vector<std::string> ConverterArguments(const std::string& program, const std::string& configuration,
                                            const std::string& bookingName) {
  return {program, "/CONFIG:" + configuration, "/TEMP:" + bookingName};
}

bool StartConverter(const std::vector<std::string>& arguments, const std::string& workingFolder) {
  platform::ProcessOptions options;
  options.working_folder = workingFolder;
  return platform::StartDetached(arguments, options);
}
