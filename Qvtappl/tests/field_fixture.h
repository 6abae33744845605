// Test fixtures of the field tests: a mask with a few fields to refer to, and a stand-in
// print item that counts how often its field refreshed it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Qvtappl/fields/dfield.h"

namespace appltest {

// A mask of count fields, numbered from 1, each with its own 8-byte value; its script
// program only records the entries it is asked to run.
class FakeMask : public FieldMask {
 public:
  explicit FakeMask(int count, bool open = true);
  bool IsTableOpen() const override { return open_; }
  std::int32_t FieldCount() const override { return static_cast<std::int32_t>(fields_.size()); }
  DField* FieldAt(std::int32_t index) const override;
  bool RunCalculation(CalcEntry entry) override;
  void SetOpen(bool open) { open_ = open; }
  // Whether the mask has a script program, and the entries it ran.
  void SetHasProgram(bool hasProgram) { hasProgram_ = hasProgram; }
  const std::vector<CalcEntry>& ran() const { return ran_; }

 private:
  bool open_;
  bool hasProgram_ = true;
  std::vector<CalcEntry> ran_;
  std::deque<std::string> values_;
  std::deque<DField> fields_;
};

// Counts refreshes of bound items through the field library's refresh hook; installs the
// hook for its lifetime and puts the one it replaced back.
class RefreshCounter {
 public:
  RefreshCounter();
  ~RefreshCounter();
  int count(const CPrintItem* item) const;
};

// A distinct data item that no field shows.
CPrintItem* FakeItem(int n);

}  // namespace appltest
