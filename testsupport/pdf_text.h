// What a printed PDF says, for tests that print through the real programs: the text as
// poppler's pdftotext lays it out, and whether the tool is there at all (tests skip,
// naming it, where it is missing).
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Whether pdftotext (poppler-utils) is on PATH.
bool HavePdfToText();

// The text of a PDF in its printed layout; empty when it cannot be read.
std::string PdfText(const std::filesystem::path& pdf);

// What a shell command writes to its standard output.
std::string CommandOutput(const std::string& command);

}  // namespace testsupport
