// Helpers of the form output tests: the offscreen application, poppler's tools, files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qvtprint::testing_support {

// A QGuiApplication on the offscreen platform, created once.
void EnsureGuiApp();
// The standard output of a shell command.
std::string Shell(const std::string& command);
bool HavePoppler();
// The page count pdfinfo reports (-1 when it cannot read the file).
int PdfPages(const std::filesystem::path& pdf);
std::string PdfPageText(const std::filesystem::path& pdf, int page);
std::vector<unsigned char> ReadAll(const std::filesystem::path& path);

}  // namespace qvtprint::testing_support
