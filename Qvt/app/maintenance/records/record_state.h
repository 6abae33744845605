// The record the maintenance works on, one object that the maintenance owns and hands to
// the collaborators that read and change it (record entry, look-ups, documents): the key
// path entered and the mask it belongs to, the record's and its lock's state, the key of
// the last search, the rights on the file and the caller the record goes back to.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvtappl/mask/mask_key.h"

class DField;
class QVTApp;
class QVTMask;

struct RecordState {
  // The key path of the main mask entered (1 and up), and the mask and path the key
  // fields belong to (a reference mask's key path for documents).
  std::int32_t keyNumber = 0;
  QVTMask* keyMask = nullptr;
  std::int32_t keyNumberInMask = 0;
  // The first field of the key path entered.
  DField* keyField = nullptr;
  // 0 no record, 1 a new one being entered, 2 a record read, 3 a document read that the
  // hook marked to be edited without the checks and the lock of a read one.
  std::int32_t status = 0;
  // The record lock: 0 none, else what taking it answered.
  std::int32_t lockState = 0;
  // The key of the last read by key; it carries the link of the record shown.
  std::unique_ptr<QVTMaskKey> searchKey;
  // The definition's full-access flag, and whether the application has line items.
  std::int32_t fullAccess = 0;
  std::int32_t hasPositions = 0;
  // The document function of the document read (its job field), 0 without one.
  std::int32_t docFunction = 0;
  // The screen page the entry shows.
  std::int32_t pageIndex = 0;
  // Who started the maintenance and gets its record: the calling application and the
  // shell's application object.
  QVTApp* callerApp = nullptr;
  void* shellApp = nullptr;
};

// What the maintenance needs of its main mask for the function keys and the starts:
// the mask kind and the user's rights on the file.
struct MainMaskRights {
  std::int32_t kind = 0;
  bool mayEnter = true;
  bool mayChange = true;
  bool mayDelete = true;
  bool fullAccess = false;  // the definition's full-access flag
};
