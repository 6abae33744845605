// The one xbase library object of the process, shared by every DVXDB table server and
// by table creation. Used from the script run time's thread only.
#pragma once

class xbXBase;

namespace dvxdb {

xbXBase& XBaseLibrary();

}  // namespace dvxdb
