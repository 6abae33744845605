// The batch conversion's steps for rule files and table descriptors: the name rules (short
// and target names from the file name), the warning for a file that gives no short name,
// and one file converted, generated, saved into the form folder and registered where its
// kind requires. The conversion loop over the chosen files calls ConvertInBatch per file and
// shows what it answers; a file that fails never stops the batch.
#pragma once

#include <string>
#include <vector>

class CMorvApp;

namespace morvconvert {

enum class BatchKind { kBookingRule, kOutputRule, kUpdateRule, kApplication };

// "ABCDEF.BU3" -> "EF03.bu" (".ps" for output rules); update rules: characters 4 and 5,
// then 2 and 3, ".up"; descriptors: the first two characters, ".db". Taken from the
// upper-cased file name; empty when the file name gives no short name. A descriptor's
// target is lower case: the document registers "<short name>.db" with its (always lower
// case) short name, and the run time opens the file by the registered name, which on a
// case-sensitive file system must be the saved name.
std::string BatchTargetName(BatchKind kind, const std::string& path);

// "Kein Dateiname in .BU Datei" (".PS", ".UP", ".DB").
std::string MissingNameWarning(BatchKind kind);

// A descriptor whose upper-cased path holds ".DSC" is read as text, any other as binary.
bool IsTextDescriptor(const std::string& path);

// One file of the batch into formFolder (the form folder; "" for the installation's). The
// answer lists the messages to show for it (none when it converted and was saved).
// Descriptors that give the document file type -1 are converted but neither saved nor
// registered; output rules are not registered here, update rules and applications are.
// savedAs, when given, receives the target name written (left empty when none was).
std::vector<std::string> ConvertInBatch(CMorvApp& app, BatchKind kind, const std::string& path,
                                        const std::string& formFolder = "", std::string* savedAs = nullptr);

}  // namespace morvconvert
