// QVTFileScript: the scripts' database statements over one table object (the DVDBServer
// side of QVTFile, dvdb_server.h), with the key values as texts. QVTFile's DVDB members
// hand their calls to it; the reads by key values and the steps go through the table's
// backend (table_backend_internal.h), whose local side builds the key text here.
//
// A read by key values builds a key text from the texts (each at its field's fixed place
// in the key), searches the key path for it or the next greater key, and then tells by
// comparing the texts with the record's key fields whether the record matches fully, only
// in the given part, or not at all.
#pragma once

#include <cstdint>

class DBFieldBase;
class QVTFile;
class SString;

class QVTFileScript {
 public:
  // The status codes of dvdb_server.h.
  static constexpr int kStatusOk = 0;
  static constexpr int kStatusPartial = 1;
  static constexpr int kStatusOtherKey = 2;
  static constexpr int kStatusNoRecord = 3;
  static constexpr int kStatusNoCurrent = 4;

  explicit QVTFileScript(QVTFile& table) : table_(table) {}

  int Open(const char* name);
  int Close();
  int GetRecordLink(std::int64_t* link);
  int GetRecordType();
  // Key path keyNo (0: by the position the first text gives in decimal) with `count` texts.
  int Read(int keyNo, int count, const SString* values);
  int Move(int steps);
  int Write();
  int Delete();
  int Clear();
  int Lock();
  int UnLock();
  int TransOn();
  int TransOff();
  DBFieldBase* FindSymbol(const char* name);

  // The key text of the first `count` values for key path k, kept as the table's script key
  // (DVDBGetKey). REQUIRES: 1 <= k <= the key path count.
  void BuildKeyText(int k, int count, const SString* values);
  // The local read by key values along key path k: a status.
  int ReadByKey(int k, int count, const SString* values);
  // The position a read by key number 0 names: the first text as a decimal number after
  // leading blanks, as far as it is one; 0 otherwise.
  static std::int64_t PositionOf(int count, const SString* values);

 private:
  // The key text against the current record's key fields: 0 equal, 2 when the searched
  // text is the beginning of a longer value, other values a difference.
  int CompareKeyText(int k, int count);

  QVTFile& table_;
};
