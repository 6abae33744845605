// Register lines: comments, the nine fields, a missing name, and what keeps its value.
#include <gtest/gtest.h>

#include "Qvtappl/fields/register_line.h"

namespace {

struct ParsedLine {
  int result;
  int job;
  CString app;
  CString program;
  int subJob;
  CString name;
  CString form;
  CString comment;
  int group;
  int level;
};

ParsedLine ParseLine(const CString& line) {
  ParsedLine p{-1, 7, "ALT", "alt", 7, "alt", "alt", "alt", 8, 9};
  p.result = ParseRegisterString(line, p.job, p.app, p.program, p.subJob, p.name, p.form, p.comment, p.group,
                                 p.level);
  return p;
}

TEST(ParseRegisterString, FieldsCommentsAndMissingName) {
  const ParsedLine full = ParseLine("1,APP,PRG,3,Name,FORM,Text,2,5");
  EXPECT_EQ(full.result, 1);
  EXPECT_EQ(full.job, 1);
  EXPECT_EQ(full.app, "APP");
  EXPECT_EQ(full.program, "PRG");
  EXPECT_EQ(full.subJob, 3);
  EXPECT_EQ(full.name, "Name");
  EXPECT_EQ(full.form, "FORM");
  EXPECT_EQ(full.comment, "Text");
  EXPECT_EQ(full.group, 2);
  EXPECT_EQ(full.level, 5);

  // Nothing read: job, sub-job and the four texts are reset, application, group and
  // level keep their values.
  for (const char* line : {"*1,APP,PRG,3,Name,FORM,Text,2,5", ""}) {
    SCOPED_TRACE(line);
    const ParsedLine skipped = ParseLine(line);
    EXPECT_EQ(skipped.result, 0);
    EXPECT_EQ(skipped.job, 0);
    EXPECT_EQ(skipped.subJob, 0);
    EXPECT_EQ(skipped.program, "");
    EXPECT_EQ(skipped.app, "ALT");
    EXPECT_EQ(skipped.group, 8);
    EXPECT_EQ(skipped.level, 9);
  }

  // Without a name the line gives nothing, and the fields after it are not read.
  const ParsedLine noName = ParseLine("1,APP,PRG,3,,FORM,Text,2,5");
  EXPECT_EQ(noName.result, 0);
  EXPECT_EQ(noName.app, "APP");
  EXPECT_EQ(noName.form, "");
  EXPECT_EQ(noName.group, 8);

  // Fields that are missing read as empty texts and 0; numbers as the C library reads them.
  const ParsedLine shortLine = ParseLine(" 2x,KD,,12abc,Kunden");
  EXPECT_EQ(shortLine.result, 1);
  EXPECT_EQ(shortLine.job, 2);
  EXPECT_EQ(shortLine.subJob, 12);
  EXPECT_EQ(shortLine.form, "");
  EXPECT_EQ(shortLine.group, 0);
  EXPECT_EQ(shortLine.level, 0);
}

}  // namespace
