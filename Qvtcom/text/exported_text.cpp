// The one lock of the exported identity buffers.
#include "Qvtcom/text/exported_text.h"

std::mutex& ExportedTextLock() {
  static std::mutex* const lock = new std::mutex;  // never destroyed: exit handlers may still read
  return *lock;
}
