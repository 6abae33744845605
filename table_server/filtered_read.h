// The server's side of a filtered read: the client's filters are the selection list of
// the server's table object, and a filtered read steps along the reading key path until a
// record passes them. Runs under the engine gate, like every table operation.
#pragma once

class QVTFile;

namespace tblserver {

// The next record along the reading key path that passes the table's selection list
// (every record when the list is empty): 0 with that record current, or 1 when none is
// left. The pattern of a regular-expression filter is compiled from the filter's own text
// first, since the client's compiled pattern stays in the client; with several such
// filters, as in the client, one pattern serves them all: the last one's. A pattern that
// does not compile matches nothing.
int ReadNextPassing(QVTFile& table);

}  // namespace tblserver
