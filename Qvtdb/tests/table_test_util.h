// Small helpers of the table object's read, write and lock tests: keys of table AA built
// the way the table builds them, scans along a key path, and the change counter of a key
// path in the index directory.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Qvtdb/tables/qvtfile.h"

namespace tabletest {

// Key bytes of key 1 (NR) and key 2 (NAME + NR) of table AA for the given values.
std::string Key1(QVTFile& table, int nr);
std::string Key2(QVTFile& table, const std::string& name, int nr);

// Clears the buffer and the current record, fills in a customer and writes it as a new
// record; returns its position.
std::int64_t Insert(QVTFile& table, int nr, const std::string& name, const std::string& ort);

// The NRs of all records along key path k, from the lowest key on.
std::vector<int> ScanNrs(QVTFile& table, int k);
// The NRs along key path k backwards, from the record whose key is lastKey.
std::vector<int> ScanNrsBackwards(QVTFile& table, int k, const std::string& lastKey);

// The change counter of key path `name` in the index directory.
int PathCounter(QVTFile& table, const char* name);

}  // namespace tabletest
