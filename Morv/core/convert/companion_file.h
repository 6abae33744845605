// The text files that go with a previous-generation file (".TIT", ".DEF", "CONFIG.TIT",
// object files): looked for in the source file's own folder only, through the platform's
// path function, so a name can never lead out of that folder.
#pragma once

#include <optional>
#include <string>

#include "Qvtappl/tools/tools_string.h"

// The folder part of a path (Windows or Linux separators), with its separator; empty for
// a bare name.
std::string FolderOf(const std::string& path);
// The name part of a path.
std::string NameOf(const std::string& path);
// The path of the file name beside the source: nothing when the name is empty or
// carries a separator or a drive.
std::optional<std::string> BesideSource(const std::string& source, const CString& name);
// The whole file's bytes; nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// The companion's text, nothing when it is not there.
std::optional<CString> ReadCompanion(const std::string& source, const CString& name);
// The name in upper or lower case (1252 letters).
CString UpperName(CString text);
CString LowerName(CString text);
