// The start of the runtime program in an installation that a killed maintenance left out
// of service ("QVTCONF" renamed while a reorganisation, an index rebuild or a program
// update runs): the maintenance library, loaded by name, finishes or rolls back what the
// Service program's own start would, with its messages; what it leaves is said in German
// instead of "QVTCONF nicht gefunden".
#pragma once

#include <optional>
#include <string>

// Called when setting up the installation's paths failed. nullopt: a killed maintenance
// was finished or rolled back, set the paths up again. Otherwise the text to show: what
// runs or what to run, or empty when no maintenance explains the failure.
std::optional<std::string> FinishInterruptedMaintenance();
