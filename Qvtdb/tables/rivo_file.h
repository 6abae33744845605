// RivoFile, the reader of Rivo interchange files: plain text, one value per line (CR LF),
// records closed by the marker lines "*eor*" (a main record group ends), "*faktu*" and
// "*text*" (a linked record of kind 1 or 2 follows), binary values as "*bin*" followed by
// "<count>;" and upper-case hexadecimal pairs up to "*endbin*". Records are of three
// kinds: kind 0 belongs to the main table, kinds 1 and 2 to the main record before them.
// The values of a kind are named by its symbol list, read from a symbol file: a table
// definition (".DB"), a previous-generation descriptor (".DBD") or a text list headed by
// the line "SYMBOLE". Users derive from the reader: they link each symbol to the field of
// the same name and the main table's key fields to their symbols, then copy values into
// the fields record by record.
// Thread safety: one RivoFile is used by one thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"
#include "Qvtdb/files/file_handle.h"

class DBFieldBase;

class QVTDB_API RivoFile : public FileHandle {
 public:
  static constexpr int kKinds = 3;
  // Results of ReadRecord: the marker that ended the record, or the end.
  static constexpr int kEndOfGroup = 0;  // "*eor*"
  static constexpr int kLinkedRecord = 1;  // "*faktu*"
  static constexpr int kTextRecord = 2;  // "*text*"
  static constexpr int kEnd = -1;

  RivoFile();
  ~RivoFile() override;

  // Opens the Rivo file for reading with a line buffer and CR LF lines; the results and
  // errors of FileHandle::Open.
  int OpenRivo(const char* name);

  // Reads the symbol list of a kind (0..2) from the symbol file (by its ending: ".DB",
  // ".DBD", else a text list; an empty name takes the definition file of the kind's table
  // name from the form folder) and gives the kind as many empty values and unlinked
  // fields. Returns the symbol count. Any failure raises QVTError "Kann Symboldatei
  // <name> nicht oeffnen" and leaves the kind as it was.
  virtual int ReadSymbols(int kind, const char* fileName);
  // Reads the next record into the kind's values: the values in symbol order up to the
  // marker line that ends the record, whose number is returned; extra values are
  // ignored, missing ones are empty. kEnd at the end of the file or on a read error.
  virtual int ReadRecord(int kind);

  // Gives the kind n primary-key links, all -1 (no symbol). Returns n.
  int AllocPrimaryKeyFieldLinks(int kind, int n);
  // Converts the values of the kind's key symbols into their linked fields. 1 when the
  // kind has key links and every converted key field came out empty, else 0 (a number
  // field counts as a key even when empty: the index takes it as 0).
  int CopyKeyFields(int kind);
  // Converts every value of the kind into its linked field; "*bin*" values are decoded
  // as binary data. Returns 0. Numbers keep the bytes a record held, so that a table
  // written out and read in again is unchanged: an empty number stays empty, and one the
  // field holds as it stands is not aligned anew (rivo_file.cpp says when).
  int CopyFields(int kind);

  // The OEM flag: value and marker lines are converted from code page 850 to 1252.
  void SetOem(bool oem) { oem_ = oem ? 1 : 0; }
  bool AtEnd() const { return end_ != 0; }
  // The number of the line read last (1 for the first line), so that a reader of a
  // damaged file can name where the damage lies; 0 before the first line.
  int LineNumber() const { return line_; }

  int SymbolCount(int kind) const { return symbol_count_[kind]; }
  const SString& Symbol(int kind, int i) const { return symbols_[kind][i]; }
  const SString& Value(int kind, int i) const { return values_[kind][i]; }
  // Field links (null: not linked) and key links (-1: none), filled by the users.
  DBFieldBase*& FieldLink(int kind, int i) { return field_links_[kind][i]; }
  std::int32_t& KeyLink(int kind, int i) { return key_links_[kind][i]; }
  int KeyLinkCount(int kind) const { return key_link_count_[kind]; }
  // Kind 0's default symbol file is the main table's definition, kinds 1 and 2 take the
  // linked table's (second name).
  SString& TableName(int which) { return table_names_[which]; }

 protected:
  int oem_ = 0;
  int end_ = 0;
  int line_ = 0;
  std::vector<SString> symbols_[kKinds];
  int symbol_count_[kKinds] = {};
  std::vector<SString> values_[kKinds];
  std::vector<DBFieldBase*> field_links_[kKinds];
  SString table_names_[2];
  int key_link_count_[kKinds] = {};
  std::vector<std::int32_t> key_links_[kKinds];

 private:
  // One line as the reader takes it: false on a read error or at the end.
  bool ReadLine(std::string& line, bool convert);

  // ReadRecord's texts, kept so that their capacity serves every line.
  std::string line_text_;
  std::string part_text_;
  std::string joined_text_;
};

namespace qvtdb {

// The symbol list of a previous-generation descriptor (".DBD"), or nothing when the bytes
// are no sound descriptor: a block shorter than its head (a length of 0 would never
// advance), a block or a name beyond the data, a count beyond its block.
QVTDB_API std::optional<std::vector<std::string>> DescriptorSymbols(std::string_view bytes);
// The symbol list of a text symbol file: the lines after the first line "SYMBOLE" (empty
// without one). Lines end with LF or CR LF.
QVTDB_API std::vector<std::string> TextSymbols(std::string_view bytes);
// The bytes of a binary value "*bin*<count>;<pairs>" decoded into at most `capacity`
// bytes: count pairs of hexadecimal digits, each followed by at most one blank. Decoding
// stops at the first byte that is no such pair; the bytes not reached stay zero.
QVTDB_API std::string DecodeRivoBinary(std::string_view value, int capacity);
// The same into `bytes` (capacity bytes): the first count bytes are written (zero where
// not reached), the rest stay as they are. Returns count.
QVTDB_API int DecodeRivoBinaryInto(std::string_view value, char* bytes, int capacity);

}  // namespace qvtdb
