// The process-wide list of index files, for IsamFile's own use: an index file enters it
// once its directory is loaded and leaves it when it is destroyed. UseIsamFile looks in it
// (isamfile_registry.cpp).
#pragma once

class IsamFile;

namespace qvtdb {

void ListIsamFile(IsamFile* file);
void UnlistIsamFile(IsamFile* file);

}  // namespace qvtdb
