// The time log: the written file's layout, pausing, and a log whose file cannot be
// created keeping its entries for the next attempt.
#include "Qvtcom/time/time_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testsupport/child_process.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// True when text has the shape of pattern, where "9" stands for any digit.
bool HasShape(const std::string& text, const std::string& pattern) {
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

// A right-aligned "%8d" field of small tick counts.
bool IsTickField(const std::string& field) {
  const size_t digits = field.find_first_not_of(' ');
  return field.size() == 8 && digits != std::string::npos &&
         field.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The texts of the entry lines (all lines after the header), checking their layout:
// ticks since the start and since the previous entry, "%8d" each, then the text.
std::vector<std::string> EntryTexts(const std::vector<std::string>& lines) {
  std::vector<std::string> texts;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_TRUE(line.size() >= 18 && IsTickField(line.substr(0, 8)) && line[8] == ' ' &&
                IsTickField(line.substr(9, 8)) && line[17] == ' ')
        << line;
    texts.push_back(line.size() >= 18 ? line.substr(18) : "");
  }
  return texts;
}

TEST(TimeLog, WritesHeaderAndEntriesInOrder) {
  testsupport::TempDir dir;
  const std::string path = dir.File("zeiten.log");
  StartLogTime(path.c_str());
  LogTime("Tabelle ge\xF6" "ffnet");  // a 1252 text goes to the file as it stands
  LogTime("Satz gelesen");
  PauseLogTime();
  LogTime("nicht gezählt");
  ResumeLogTime();
  LogTime("Ende");
  EndLogTime();
  LogTime("nach dem Ende");
  EndLogTime();

  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(HasShape(lines[0], "Timelog started : 99.99.9999 99:99:99")) << lines[0];
  EXPECT_EQ(EntryTexts(lines),
            (std::vector<std::string>{"Tabelle ge\xF6" "ffnet", "Satz gelesen", "Ende"}));
}

TEST(TimeLog, UnwritableFileKeepsTheEntries) {
  testsupport::TempDir dir;
  const std::string missing = dir.File("fehlt/zeiten.log");
  StartLogTime(missing.c_str());
  LogTime("erster");
  EndLogTime();  // cannot create the file: the entry stays

  const std::string path = dir.File("zeiten.log");
  StartLogTime(path.c_str());
  LogTime("zweiter");
  EndLogTime();
  EXPECT_EQ(EntryTexts(Lines(path)), (std::vector<std::string>{"erster", "zweiter"}));
}

TEST(TimeLog, StartingAgainEndsTheRunningLog) {
  testsupport::TempDir dir;
  const std::string first = dir.File("eins.log");
  const std::string second = dir.File("zwei.log");
  StartLogTime(first.c_str());
  LogTime("a");
  StartLogTime(second.c_str());
  LogTime("b");
  EndLogTime();
  EXPECT_EQ(EntryTexts(Lines(first)), (std::vector<std::string>{"a"}));
  EXPECT_EQ(EntryTexts(Lines(second)), (std::vector<std::string>{"b"}));
}

}  // namespace
