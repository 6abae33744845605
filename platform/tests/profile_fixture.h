// The profile tests' fixture: XDG_CONFIG_HOME points at a scratch folder for the life of
// the fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "testsupport/child_process.h"

namespace platform {

// Points XDG_CONFIG_HOME at a scratch folder for the life of the fixture.
class ProfileTest : public ::testing::Test {
 protected:
  ProfileTest() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
  }
  ~ProfileTest() override {
    if (saved_) {
      setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  testsupport::TempDir dir_;
  std::optional<std::string> saved_;
};

}  // namespace platform
