// QVTRivoFile: a Rivo interchange file (Qvtdb/tables/rivo_file.h) read into the masks of
// an open application: record kind 0 into the main mask (work file 1) and, when the main
// table is extended, kinds 1 and up into the position mask (work file 2) with its record
// types 0 and up. Scripts open, read and close it through the application's Rivo input
// (AppRivoInput below, reached as QVTBaseApp::Rivo()). Each symbol of a kind is linked to the mask field of that
// name; a symbol the mask lacks is read and not stored. The fields of the mask's key 1
// are linked to the symbols of exactly their names.
//
// A reader is used by one thread at a time; the masks must outlive it.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtdb/tables/rivo_file.h"

class QVTBaseApp;
class QVTMask;

class QVTAPPL_API QVTRivoFile : public RivoFile {
 public:
  // The masks of work files 1 and 2 (null when the main table is not extended).
  QVTRivoFile(QVTMask* main, QVTMask* positions);
  ~QVTRivoFile() override;

  // Reads the kind's symbols and links them to the mask's fields and key 1. Returns the
  // number of symbols.
  int ReadSymbols(int kind, const char* fileName) override;

  QVTMask* WorkFile(int which) const { return which == 1 ? main_ : positions_; }

 private:
  QVTMask* main_;
  QVTMask* positions_;
};

// The Rivo input of an open application: opens readers for the application's main and
// position masks and works the readers scripts hold. Owned by the application.
class QVTAPPL_API AppRivoInput {
 public:
  explicit AppRivoInput(QVTBaseApp& app) : app_(app) {}
  AppRivoInput(const AppRivoInput&) = delete;
  AppRivoInput& operator=(const AppRivoInput&) = delete;

  // A reader of the interchange file for the main mask and, when the main table is
  // extended, the position mask; the caller closes it with Close. Throws QVTError "Kann
  // Arbeitsdatei x nicht oeffnen[ - why]" or "Kann Eingabedatei x nicht oeffnen", and the
  // symbol files' errors. The Ex form reads the last position kind's symbols from its
  // fourth text when that is not empty.
  QVTRivoFile* OpenInput(SString input, SString mainSymbols, SString positionSymbols);
  QVTRivoFile* OpenInputEx(SString input, SString mainSymbols, SString positionSymbols, SString lastSymbols);
  // Lines are read from the OEM code page from now on. 0.
  static int SetOEMCharSet(QVTRivoFile* file);
  // The marker that ended the record read, -1 at the end, on a read error or for no file.
  static int ReadRecord(QVTRivoFile* file, int kind);
  // The kind's key values, or all its values, into the linked fields. 0.
  static int CopyKeyfields(QVTRivoFile* file, int kind);
  static int CopyFields(QVTRivoFile* file, int kind);
  // Deletes the reader (none for null). 0.
  static int Close(QVTRivoFile* file);

 private:
  QVTBaseApp& app_;
};
