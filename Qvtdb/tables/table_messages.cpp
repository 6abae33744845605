// The table object's message table: UTF-8 in the source, 1252 at run time.
#include "Qvtdb/tables/table_messages.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/text/codepage.h"

namespace qvtdb {
namespace {

// An entry's position is its TableMessage value: kTmNotFound is 3 and picks " nicht gefunden".
// Insert or move a text here and in the enum together, or every later message shifts to a wrong
// text. Directives such as %lld must keep the type and order of the arguments callers format with.
constexpr std::array<std::string_view, kTmCount> kMessagesUtf8 = {
    "Datei bereits geöffnet OPEN : %s ",
    "Datei bereits geöffnet REORGOPEN : %s ",
    "%s : Satzlänge geändert %d neu : %d alt",
    " nicht gefunden",
    "Typ nicht implementiert",
    "Falscher Filetyp",
    "Falscher Filetyp bei READ",
    "Falscher Filetyp bei READKEYPATH",
    "Kein Schlüsselpfad bei READKEYPATH",
    "Schlüssel nicht synchron bei READKEYPATH",
    "Ungültige Satznummer %lld in %s",
    " : QVTFile::LoopLock () fehlgeschlagen",
    "Tabellendefinition %s fehlerhaft: %s",
    "Tabellendefinition %s zu groß (%lld Bytes, höchstens %lld)",
    "unvollständig: die Länge %lld geht über das Dateiende (%lld Bytes)",
    "%d Satzarten (höchstens 3)",
    "Satzart %d mit %d Feldern",
    "%d Schlüsselpfade",
    "Schlüsselzahl %d und %d widersprechen sich",
    "Satzpufferlänge %d",
    "Satzart %d, Feld %d (%s) endet hinter dem Satzpuffer (%d Bytes)",
    "Satzlänge %d größer als der Satzpuffer (%d Bytes)",
    "Schlüssel %d, Feld %d: Feldnummer %d gibt es in Satzart 0 nicht",
    "Schlüssel %d: Felder mit %lld Bytes, Schlüssellänge %d",
    "Knotenlänge %d zu klein für Schlüssel %d (%d Bytes)",
    "%s: Tabelle %s ist nicht geöffnet",
    "%s: Schlüsselpfad %d gibt es nicht (Tabelle %s)",
    "Satzlänge %d (Dateityp %d)",
};
static_assert(kMessagesUtf8.size() == kTmCount);

// Owns the converted strings; the pointers handed out point into them, so nothing may change an
// entry after construction.
struct Texts {
  std::array<std::string, kTmCount> ansi;
  Texts() {
    for (int i = 0; i < kTmCount; ++i)
      ansi[static_cast<std::size_t>(i)] =
          platform::FromUtf8(platform::CodePage::k1252, kMessagesUtf8[static_cast<std::size_t>(i)]);
  }
};

}  // namespace

const char* TableMessageText(TableMessage message) {
  // If a conversion throws, the object stays unconstructed and the next call tries again.
  static const Texts texts;  // thread-safe first use
  // The enum's underlying type is int, so a cast can bring in any number; negative values and
  // kTmCount itself get the empty text.
  if (message < 0 || message >= kTmCount) return "";
  return texts.ansi[static_cast<std::size_t>(message)].c_str();
}

}  // namespace qvtdb
