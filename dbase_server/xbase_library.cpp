// The process-wide xbase library object.
#include "dbase_server/xbase_library.h"

#include <xbase64/xbase64.h>

namespace dvxdb {

xbXBase& XBaseLibrary() {
  // Goes with the library, after the run time has closed every table of its scripts.
  static xbXBase library;
  return library;
}

}  // namespace dvxdb
