// The conversion loop of the batch commands: every chosen previous-generation file of one
// kind converted into a new document, generated, saved into the form folder under its
// derived name, registered where its kind is, and closed. One generation level brackets
// the run, so the errors of all files land in one error list. Warnings are shown for the
// file at fault and the run goes on with the next file.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "Qvtappl/tools/tools_string.h"

class CMorvApp;
namespace qvtdraw {
class Dc;
}

// Rule files (booking ".BU?", output ".PS?", update ".UP") and table descriptors (".DSC"
// text, ".DBD" binary) run through the same loop with their own name rules.
enum class ConvertKind { kForms, kMasks, kInfoLists, kBookingRules, kOutputRules, kUpdateRules, kApplications };

inline constexpr char kNoGflName[] = "Kein Dateiname in .GFL Datei";
inline constexpr char kNoMsName[] = "Kein Dateiname in .MS Datei";
inline constexpr char kLoadFailed[] = "Fehler bei Laden der Datei ";

// The name a converted file is saved under (in the form folder), empty when the file is
// not converted by this kind: forms "<name>.fr" from ".GFL"/".FRM" (names beginning with
// "S49" are info lists and skipped); masks the first two characters and ".ms". Info
// lists take their name from the list's content (InfoListTarget); rule files and
// descriptors follow morvconvert::BatchTargetName.
CString TargetName(ConvertKind kind, const std::string& path);
// "<characters 5 and 6 of the file name>.br", empty when the name is too short.
CString InfoListTarget(const std::string& path);

struct ConvertSummary {
  std::vector<CString> saved;    // the target names written, in order
  std::vector<CString> skipped;  // the paths not converted, in order
};

// Runs the loop over the paths (system paths) until cancel is set (checked before each
// file). Texts are measured on the context handed in.
ConvertSummary ConvertFiles(CMorvApp& app, qvtdraw::Dc& measure, const std::vector<std::string>& paths,
                            ConvertKind kind, const std::atomic<bool>& cancel);
