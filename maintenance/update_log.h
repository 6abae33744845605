// The update log "UPDATE.PRO" in the current folder (the installation's main folder):
// emptied when an update starts, then extended line by line by both phases. Texts 1252.
#pragma once

#include <string>

namespace qvtserv {

void ClearUpdateLog();
// Appends the text as it is (the callers end their lines themselves). A log that cannot
// be written loses the text: the update itself goes on.
void AppendUpdateLog(const std::string& text);

}  // namespace qvtserv
