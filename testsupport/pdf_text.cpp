#include "testsupport/pdf_text.h"

#include <cstdio>
#include <memory>

namespace testsupport {

std::string CommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

bool HavePdfToText() { return !CommandOutput("command -v pdftotext 2>/dev/null").empty(); }

std::string PdfText(const std::filesystem::path& pdf) {
  // The path is the test's own temporary file; quotes keep its blanks together.
  return CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}

}  // namespace testsupport
