// What the key mode of a mask window and the key field editor need of the window and of
// the application behind it (the record maintenance): its keys and their fields, its
// pages, its focus control and its worker. Fields are named as in the mask's key
// description: one line per key, the field names before the first "," joined by "+".
//
// Threads: GUI thread.
#pragma once

#include <string>
#include <vector>

#include "Qvt/frames/key_seams.h"
#include "Qvt/keys/export.h"
#include "Qvt/shell_commands.h"
#include "Qvt/frames/window_app.h"

class FieldControl;
class FKeyList;

// Field flags of the record layout that the key editor follows.
inline constexpr int kFieldFlagEndsKey = 2;
inline constexpr int kFieldFlagKeyGoesOn = 16;  // the key continues with the field that follows
inline constexpr int kFieldFlagNoKey = 64;

// Key commands the key mode acts on (Qvt/shell_commands.h): shellcmd::kEnter (F2) takes
// the key, shellcmd::kTab (F4) the next key, shellcmd::kBackTab (F10) the previous one.
// verwreq::kCommand (16, Qvt/app/app_seams.h): the worker request that runs a key command.

class QVT_KEYS_API MaskKeyHost {
 public:
  virtual ~MaskKeyHost();

  // The field control that has the focus; null when none.
  virtual FieldControl* FocusControl() = 0;
  // The main window gives the mask window the focus.
  virtual void FocusWindow() = 0;
  virtual void FocusField(const std::string& field) = 0;

  virtual int KeyCount() = 0;
  // The key's line of the mask's key description (keys 1 to KeyCount()).
  virtual std::string KeyDescription(int key) = 0;
  virtual void SetFieldHighlight(const std::string& field, bool on) = 0;
  // The application's control switch: all controls (empty field) or those of one field.
  virtual void EnableControls(const std::string& field) = 0;
  virtual int FieldFlags(const std::string& field) = 0;
  // The field that follows in the record layout; empty when none.
  virtual std::string NextFieldInLayout(const std::string& field) = 0;
  // Whether the field holds a value.
  virtual bool FieldIsSet(const std::string& field) = 0;
  // The mask's position count.
  virtual int PositionCount() = 0;

  virtual int ShownPage() = 0;

  // The application's kind (1, 2, 3) and what its function keys depend on.
  virtual int Kind() = 0;
  virtual bool MayWriteTable() = 0;
  virtual bool IsExtendedFile() = 0;
  virtual bool HasPositionsOpen() = 0;
  // The application's keys for paging from the page.
  virtual void BuildPageKeys(int page, FKeyList& list) = 0;
  // The function keys of the key editor for the page.
  virtual void BuildKeyEditorKeys(int page, FKeyList& list) = 0;

  // Queues request 16 (kind 4197) with the key and the command to the worker.
  virtual void PostKeyRequest(int virtualKey, int command) = 0;
  // The GUI thread's idle processing runs soon (menus and buttons follow the new state).
  virtual void KickIdle() = 0;
};

// The field names of a key description line.
QVT_KEYS_API std::vector<std::string> KeyFieldNames(const std::string& description);
// False for a key whose text after the first "," holds the letter n (in any case): its
// fields are not highlighted.
QVT_KEYS_API bool KeyIsHighlighted(const std::string& description);
