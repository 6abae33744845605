// How the accounting transfer hands its booking file to the accounting converter: the
// configuration named by the job (or the client firm's default), its check, and the
// converter's argument vector. The converter runs on its own; nobody waits for it. Texts
// are 1252 system paths.
#pragma once

#include <string>
#include <vector>

#include "Qvt/reports/fib/export.h"

// What the error dialog says when the converter cannot be started.
inline constexpr const char* kConverterStartFailedUtf8 = "Kann ZORB nicht ausführen";
// What it says for a configuration that would lead out of the installation.
inline constexpr const char* kConfigurationRefusedUtf8 = "Unzulässige Konfiguration für ZORB: ";

// The configuration: an empty form entry gives "Mandant" + client firm + "\" + the rule's
// configuration text, or "FIBCONF" without one; otherwise the entry in upper case, and
// when it holds "MANDANT?" every "?" becomes the client firm.
REPORT_FIB_API std::string FibConfiguration(const std::string& formEntry, const std::string& clientFirm,
                                            const std::string& ruleConfiguration);

// True for a configuration inside the installation: relative, without "..".
REPORT_FIB_API bool ConfigurationStaysInside(const std::string& configuration);

// The booking file's name without its extension.
REPORT_FIB_API std::string WithoutExtension(const std::string& name);

// program, "/CONFIG:" + configuration, "/TEMP:" + booking name: each one argument,
// whatever blanks or quotes it holds.
REPORT_FIB_API std::vector<std::string> ConverterArguments(const std::string& program,
                                                           const std::string& configuration,
                                                           const std::string& bookingName);

// Starts the converter in workingFolder (native; empty: the current one) without waiting.
// False when it could not be started.
REPORT_FIB_API bool StartConverter(const std::vector<std::string>& arguments, const std::string& workingFolder);
