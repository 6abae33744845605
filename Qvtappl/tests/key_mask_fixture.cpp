// The key tests' mask: fields made with SetAll over buffers of length + 1 bytes.
#include "Qvtappl/tests/key_mask_fixture.h"

#include <cstring>

#include <gtest/gtest.h>

namespace appltest {

// Builds an in-memory mask from field specs: the constructor ties each field to its own buffer,
// lookups scan those fields by symbol, and SetKeys stores the key settings before handing the mask
// to its key table.
FakeKeyMask::FakeKeyMask(const std::vector<KeyFieldSpec>& fields)
    : count_(static_cast<std::int32_t>(fields.size())),
      fields_(new DField[fields.size() + 1]) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const KeyFieldSpec& spec = fields[i];
    // A deque leaves earlier strings in place as it grows, so the data pointers already given to
    // fields stay valid.
    values_.emplace_back(static_cast<std::size_t>(spec.length) + 1, '\0');
    fields_[i + 1].SetAll(values_.back().data(), spec.symbol, nullptr, nullptr, nullptr,
                          spec.length, spec.type, spec.flags, 0, static_cast<std::int32_t>(i),
                          nullptr, 0, spec.symbol);
  }
}

DField* FakeKeyMask::FieldLink(const char* symbol) const {
  // Starts past the placeholder; with duplicate symbols the first match wins.
  for (std::int32_t i = 1; i <= count_; ++i)
    if (std::strcmp(fields_[static_cast<std::size_t>(i)].Symbol().GetData(), symbol) == 0)
      return &fields_[static_cast<std::size_t>(i)];
  return nullptr;
}

void FakeKeyMask::SetKeys(const CString& keyText, std::int32_t keyCount) {
  keyText_ = keyText;
  keyCount_ = keyCount;
  table_.InitKeyfields(*this);
}

DField& FakeKeyMask::Field(const char* symbol) const {
  DField* field = FieldLink(symbol);
  EXPECT_NE(field, nullptr) << symbol;
  return *field;
}

}  // namespace appltest
