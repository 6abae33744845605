// QVTRivoFile: a Rivo interchange file (Qvtdb/tables/rivo_file.h) read into the masks of
// an open application: record kind 0 into the main mask (work file 1) and, when the main
// table is extended, kinds 1 and up into the position mask (work file 2) with its record
// types 0 and up. Scripts open, read and close it through the application's DVRivoFile
// operations (base_app.h). Each symbol of a kind is linked to the mask field of that
// name; a symbol the mask lacks is read and not stored. The fields of the mask's key 1
// are linked to the symbols of exactly their names.
//
// A reader is used by one thread at a time; the masks must outlive it.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtdb/tables/rivo_file.h"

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
