// The server's side of a read by key number and key values (the scripts' read): the
// client's texts become script cells for the table object's own read, which searches,
// compares and makes the record current at the server.
#pragma once

#include <vector>

#include "Qvtcom/sstring.h"

class QVTFile;

namespace tblserver {

// The table's read by key number keyNo with the first `count` of texts (fewer when fewer
// arrived). Returns its status (0-3).
int ReadByKeyValues(QVTFile& table, int keyNo, int count, const std::vector<SString>& texts);

}  // namespace tblserver
