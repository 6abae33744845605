// The process-wide xbase library object.
#include "dbase_server/xbase_library.h"

#include <xbase64/xbase64.h>

namespace dvxdb {

xbXBase& XBaseLibrary() {
  static xbXBase* library = new xbXBase;  // kept until the process ends, after every table
  return *library;
}

}  // namespace dvxdb
