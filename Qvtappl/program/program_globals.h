// ProgramGlobals: the sixteen named globals of the process (program date, user, client
// firm, a few user settings, scratch values). Scripts, forms and application definitions
// read them by name when a symbol is not found in the application; the runtime program
// and the designer set them. Each global is a 16-byte cell in the script arena, so a
// script uses it in place: an INT holds its value, a STRING its SString, and a DBFIELD a
// proxy (Dvrun/machine/host_field.h) naming the global's field object, whose value buffer is
// allocated once at start and never moves.
//
// Beside them the library exports the plain text buffers of the logged-on user's
// identity and the working date (g_UserNr, g_UserName, g_levelgroup, da).
//
// Threads: SetGlobalVarList, SetVar and the text accessors hold the globals' lock; a
// caller that reads or writes a value through a reference accessor holds Lock() for as
// long as it uses the reference. Scripts that use the cells directly run unguarded.
#pragma once

#include <cstdint>
#include <mutex>

#include "Dvrun/host/cell.h"
#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/text/exported_text.h"

class DBFieldBase;

// The user's identity and the working date as plain zero-terminated texts, written at
// start-up and logon. Our code writes them through SetExportedText and reads them through
// ExportedTextOf (Qvtcom/text/exported_text.h), both under the buffers' one lock.
extern "C" {
extern QVTAPPL_API char g_UserNr[12];      // the user number
extern QVTAPPL_API char g_UserName[32];    // the user's name
extern QVTAPPL_API char g_levelgroup[12];  // the user's level per group: ten digits
extern QVTAPPL_API char da[12];            // the working date, "%d.%m.%Y"
}

class QVTAPPL_API ProgramGlobals {
 public:
  // The globals' indexes, in table order.
  enum Index : int {
    kDatum = 0,     // "__datum"        DBFIELD date, 10
    kUser,          // "__user"         DBFIELD text, 3
    kUserName,      // "__username"     DBFIELD text, 20
    kUserNr,        // "__usernr"       DBFIELD number, 3
    kMandant,       // "__mandant"      DBFIELD text, 40
    kMandantName,   // "__mandantname"  DBFIELD text, 20
    kListDate,      // "__listdate"     DBFIELD date, 10
    kPosMax,        // "__posmax"       DBFIELD number, 4
    kTemp,          // "__temp"         DBFIELD text, 100
    kZeichen,       // "__zeichen"      DBFIELD text, 15
    kSachbearb,     // "__sachbearb"    DBFIELD text, 25
    kDurchwahl,     // "__durchwahl"    DBFIELD text, 5
    kMailIdent,     // "__mailident"    DBFIELD text, 40
    kAbteilung,     // "__abteilung"    DBFIELD text, 15
    kHwEuro,        // "__HWEURO"       INT
    kHomeDir,       // "__homedir"      DBFIELD text, 40
    kCount
  };

  ProgramGlobals() = delete;

  // The global's cell (in the script arena), null when no global has that name. Names
  // are compared exactly.
  static StackVal* FindGlobal(const char* name);
  // The field object of a global of type "DBFIELD", else null.
  static DBFieldBase* FindDBField(const char* name);
  // The type name ("DBFIELD", "INT", ...), null when no global has that name.
  static const char* FindGlobalType(const char* name);

  // The cell of index seen as each type. REQUIRES: 0 <= index < kCount, and the lock
  // held while the reference is used (see the file comment).
  static DBFieldBase& GetDBField(int index);
  static SString& GetString(int index);
  static std::int32_t& GetInt(int index);
  static double& GetReal(int index);
  static std::int64_t& GetLong(int index);

  // The value of index as text (a DBFIELD's value, an INT's decimal text, a STRING's
  // text), copied under the lock. REQUIRES: 0 <= index < kCount.
  static CString GetText(int index);

  // Sets globals from lines "name = value"; blank lines, lines of up to two characters
  // and lines that begin with "//" or "*" are skipped, a value's enclosing double quotes
  // are removed. Throws QVTError "Fehlendes = in " + line, or "Variable " + name +
  // " nicht gefunden"; the lines before a failing line stay applied.
  static void SetGlobalVarList(const CString& text);

  // The lock of the globals (re-entrant).
  [[nodiscard]] static std::unique_lock<std::recursive_mutex> Lock();

 private:
  // Sets one global from a text; false when no global has that name.
  static bool SetVar(const CString& name, const CString& value);
};
