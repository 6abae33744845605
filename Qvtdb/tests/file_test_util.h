// Small helpers of the engine tests: whole files as byte strings, and the text of an
// engine error raised by a call.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"

namespace qvtdb_test {

// A text handed to a script-callable export, as a script hands it over.
inline DVStrArg Arg(const std::string& text) {
  return SString(text.data(), static_cast<int>(text.size())).Release();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of the QVTError that `call` raises; "<no error>" when it raises none.
template <typename Call>
std::string ErrorTextOf(Call&& call) {
  try {
    call();
  } catch (const QVTError& e) {
    return std::string(e.ErrorText().View());
  }
  return "<no error>";
}

}  // namespace qvtdb_test
