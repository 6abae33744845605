// ServRivoFile, the maintenance library's Rivo file: the engine's Rivo reader together
// with the table it belongs to and that table's extended table (the position records
// chained to each main record). Opened for output (RivoOut: the tables exclusively,
// without index use, and a new text file) or for input (RivoInEx: the tables with their
// data, the Rivo file read line by line). Used by one thread; only the cancel flag may be
// set from another.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/rivo_file.h"
#include "platform/files/replace_file.h"

namespace qvtserv {

class ServRivoFile : public RivoFile {
 public:
  ServRivoFile();
  // Ends whatever Finish did not (errors lost): call Finish where they matter.
  ~ServRivoFile() override;

  // Opens the table and its extended table for reorganisation and begins a new Rivo file
  // that takes the place of `file` only at a Finish that keeps it: until then an older
  // file of that name stays whole. Raises QVTError "Kann Arbeitsdatei ... nicht oeffnen"
  // or "Kann Ausgabedatei ... nicht oeffnen".
  void OpenForOutput(const SString& table, const SString& file);
  // Opens the tables with their data (one transaction each when asked) and the Rivo file,
  // and reads the symbol lists: kind 0 from symbolFile; the extended table's record types
  // from extendedSymbolFile, the last one from textSymbolFile when that is given.
  void OpenForInput(const SString& table, const SString& file, const SString& symbolFile,
                    const SString& extendedSymbolFile, const SString& textSymbolFile,
                    bool oneTransaction, bool keepPositions, bool oem);

  // Reads a kind's symbols, links each to its target table's field of the same name and
  // the target's key path 1 to the symbols that carry its fields. Raises QVTError for a
  // symbol file that cannot be read, a symbol that is no name (naming the file and its
  // place) and "Unvollständiger Primaerschluessel in Symboldatei <name>".
  int ReadSymbols(int kind, const char* fileName) override;

  // Ends the transactions, closes the Rivo file, puts a new Rivo file in its place when
  // keepOutput (otherwise deletes it) and closes the tables, or deletes their files when
  // removeTables and the Rivo file was kept. Raises the first error ("Kann Ausgabedatei
  // ... nicht schreiben" for a Rivo file that could not be completed); the rest is closed
  // all the same.
  void Finish(bool removeTables, bool keepOutput);

  QVTFile* Main() const { return main_.get(); }
  QVTFile* Extended() const { return extended_.get(); }
  bool KeepPositions() const { return keep_positions_; }
  std::atomic<bool>& Cancel() { return cancel_; }
  const SString& Name() const { return rivo_name_; }
  // The values of a kind as the last ReadRecord left them; taking them out and putting
  // them back (swapped, not copied), so that a whole record group can be read before any
  // of it is stored. Taking leaves the kind as many values for the next ReadRecord.
  const std::vector<SString>& KindValues(int kind) const { return values_[kind]; }
  void TakeValues(int kind, std::vector<SString>& values) {
    values.swap(values_[kind]);
    values_[kind].resize(values.size());
  }
  void PutValues(int kind, std::vector<SString>& values) { values_[kind].swap(values); }

 private:
  QVTFile& TargetOf(int kind) const;

  std::unique_ptr<QVTFile> main_;
  std::unique_ptr<QVTFile> extended_;  // null when the table has none
  bool one_transaction_ = false;
  bool keep_positions_ = false;
  bool finished_ = false;
  std::atomic<bool> cancel_{false};
  SString rivo_name_;
  platform::FileReplacement output_;  // begun by OpenForOutput
};

}  // namespace qvtserv
