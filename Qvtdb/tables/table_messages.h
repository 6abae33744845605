// The table object's own message texts (German, code page 1252 bytes), kept in one table
// and converted from the UTF-8 source once at their first use. Texts with printf
// directives are formats for sformat; the record and index files' texts are in
// engine_messages.h.
#pragma once

#include "Qvtdb/export.h"

namespace qvtdb {

enum TableMessage : int {
  kTmAlreadyOpen,        // "Datei bereits geöffnet OPEN : %s "
  kTmAlreadyOpenReorg,   // "Datei bereits geöffnet REORGOPEN : %s "
  kTmRecordLengthChanged,
  kTmNotFound,           // " nicht gefunden"
  kTmTypeNotImplemented,
  kTmWrongFileType,
  kTmWrongFileTypeRead,
  kTmWrongFileTypeReadKeyPath,
  kTmNoKeyPathReadKeyPath,
  kTmKeyNotInSync,
  kTmInvalidRecordNumber,
  kTmLoopLockFailed,
  kTmDefinitionDamaged,  // "Tabellendefinition %s fehlerhaft: %s"
  kTmDefinitionTooLarge,
  kTmDefinitionTruncated,     // "unvollständig: die Länge %d geht über das Dateiende"
  kTmBadRecordTypeCount,      // "%d Satzarten (höchstens 3)"
  kTmBadFieldCount,           // "Satzart %d mit %d Feldern"
  kTmBadKeyCount,             // "%d Schlüsselpfade"
  kTmKeyCountMismatch,        // "Schlüsselzahl %d und %d widersprechen sich"
  kTmBadBufferLength,         // "Satzpufferlänge %d"
  kTmFieldBeyondBuffer,       // "Satzart %d, Feld %d (%s) endet hinter dem Satzpuffer (%d Bytes)"
  kTmRecordBeyondBuffer,      // "Satzlänge %d größer als der Satzpuffer (%d Bytes)"
  kTmKeyFieldMissing,         // "Schlüssel %d, Feld %d: Feldnummer %d gibt es in Satzart 0 nicht"
  kTmKeyTooShort,             // "Schlüssel %d: Felder mit %lld Bytes, Schlüssellänge %d"
  kTmNodeTooSmall,            // "Knotenlänge %d zu klein für Schlüssel %d (%d Bytes)"
  kTmNotOpen,                 // "%s: Tabelle %s ist nicht geöffnet"
  kTmNoSuchKeyPath,           // "%s: Schlüsselpfad %d gibt es nicht (Tabelle %s)"
  kTmBadRecordLength,         // "Satzlänge %d (Dateityp %d)"
  kTmCount
};

// The text of a message, 1252 bytes; never null.
QVTDB_API const char* TableMessageText(TableMessage message);

}  // namespace qvtdb
