/*
 * Maps an error code to its German text by a linear search of a small constant table, and formats
 * the number into a general message when no row matches.
 */
#include "dialup_mail/ras_errors.h"

#include <cstdio>

namespace dvras {
namespace {

struct RasErrorRow {
  int code;
  const char* text;
};

// "\xFC" is the 1252 byte of "ü", "\xE4" of "ä".
constexpr RasErrorRow kRasErrorRows[] = {
    {kInvalidHandle, "Die Verbindungsnummer ist ung\xFCltig."},
    {kPhoneBookUnreadable, "Das Telefonbuch kann nicht gelesen werden."},
    {kEntryMissing, "Die Verbindung ist nicht im Telefonbuch eingetragen."},
    {kCommandTimedOut, "Der Befehl f\xFCr die Verbindung wurde nach dem Zeitlimit abgebrochen."},
    {kCommandNotStarted, "Der Befehl f\xFCr die Verbindung kann nicht gestartet werden."},
    {kCommandFailed, "Der Befehl f\xFCr die Verbindung ist fehlgeschlagen."},
    {kNotConnected, "Die Verbindung besteht nicht mehr."},
};

}  // namespace

std::string RasErrorText(long code) {
  for (const RasErrorRow& row : kRasErrorRows) {
    if (row.code == code) return row.text;
  }
  // The fixed words take 28 characters and a 64-bit number at most 20, so 64 bytes hold the text
  // and its terminator.
  char text[64];
  std::snprintf(text, sizeof text, "Undefined RAS Dial Error (%ld).", code);
  return text;
}

}  // namespace dvras
