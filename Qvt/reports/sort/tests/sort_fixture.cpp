// The sort tests' folder and data generator.
#include "sort_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qvtsort_test {

// Writes a sort's input files into a temporary folder, runs sort2 on them and reads the index
// files back. GeneratedLines supplies repeatable data with many equal keys, and GnuSorted orders
// the same data with the system's sort command as an independent expected result. The descriptor
// and the data must be written before Run.
std::string Prefix(int mask, long long link, long long position) {
  char text[32];
  // The fields give 2 + 1 + 11 + 1 + 11 = 26 characters, the prefix length the tests put in their
  // descriptors.
  std::snprintf(text, sizeof text, "%02d,%011lld,%011lld", mask, link, position);
  return text;
}

std::vector<std::string> GeneratedLines(int count, int width, unsigned seed) {
  static const char* const kWords[] = {"Meier", "Müller", "Schulz", "Abel", "Zander",
                                       "Meier GmbH", "meier", " Ost", "Berg"};
  std::vector<std::string> lines;
  unsigned state = seed;
  for (int i = 0; i < count; ++i) {
    // Unsigned arithmetic wraps by definition, so a seed gives the same lines everywhere. The word
    // is chosen from the upper bits because the low bits of such a generator repeat after a short
    // period.
    state = state * 1103515245u + 12345u;
    std::string key = kWords[(state >> 16) % (sizeof kWords / sizeof *kWords)];
    // Pads or cuts to the key width: at width 4, "Meier" and "Meier GmbH" both become "Meie" and
    // tie.
    key.resize(static_cast<std::size_t>(width), ' ');
    // The rising link number tells lines with equal keys apart, so a lost tie order shows up in
    // the index.
    lines.push_back(Prefix(1, i + 1, 0) + key);
  }
  return lines;
}

SortFolder::SortFolder() = default;

void SortFolder::WriteDescriptor(int prefix, const std::vector<std::pair<int, int>>& pairs) {
  std::string text = std::to_string(pairs.size()) + "\r\n" + std::to_string(prefix) + "\r\n" +
                     OutputBase() + "\r\n";
  for (const auto& [length, number] : pairs) {
    text += std::to_string(length) + "\r\n" + std::to_string(number) + "\r\n";
  }
  WriteDescriptorText(text);
}

void SortFolder::WriteDescriptorText(const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is in the file before a
  // sort opens it.
  std::ofstream(WorkFile(".$DS"), std::ios::binary) << text;
}

void SortFolder::WriteData(const std::vector<std::string>& lines) {
  std::ofstream out(WorkFile(".$TM"), std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

qvtsort::SortStatistics SortFolder::Run(bool descending, std::size_t budget) {
  qvtsort::SortOptions options;
  options.descending = descending;
  options.runBudget = budget;
  options.outputFolder = folder();
  qvtsort::sort2 sort(Base(), options);
  sort.Sort();
  return sort.Statistics();
}

std::string SortFolder::Index(int number) const {
  return testsupport::ReadWholeFile(OutputBase() + "." + std::to_string(number));
}

bool SortFolder::Exists(const std::string& path) const { return std::filesystem::exists(path); }

std::string GnuSorted(const std::vector<std::string>& data, int start, int length,
                      bool descending) {
  testsupport::TempDir dir;
  {
    std::ofstream out(dir.File("in"), std::ios::binary);
    for (const std::string& line : data) out << line << '\n';
  }
  // With '~' as separator, which the data must not contain, the whole line is field 1 and
  // positions count from its start. They count from 1: start 26 and length 4 give -k1.27,1.30. The
  // -s option keeps ties in input order, also with -r.
  const std::string command = "LC_ALL=C sort -s -t '~' " + std::string(descending ? "-r " : "") +
                              "-k1." + std::to_string(start + 1) + ",1." +
                              std::to_string(start + length) + " " + dir.File("in") + " > " +
                              dir.File("out");
  if (std::system(command.c_str()) != 0) return "sort failed";
  std::string sorted = testsupport::ReadWholeFile(dir.File("out"));
  std::string withCrLf;
  for (char c : sorted) {
    if (c == '\n') withCrLf += '\r';
    withCrLf += c;
  }
  return withCrLf;
}

}  // namespace qvtsort_test
