// Document files: a definition read whole from its file, and load errors that name the
// file and the position the load had reached.
#include "Qvtappl/docs/doc_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/qvterror.h"
#include "testsupport/child_process.h"

namespace {

appltest::Bytes SmallDefinition() {
  QVTDBDoc doc;
  doc.SetDesignerDocument(false);
  doc.SetShortName("ab");
  doc.SetTableName("ab");
  // The record length is the sum of the two field lengths below, 6 and 20.
  doc.Setup().SetRecordLength(26);
  doc.SetRecTypeCount(3);
  doc.AllocFields(0, 2);
  doc.Field(1).SetAll(nullptr, "Nr", nullptr, nullptr, nullptr, 6, 0, 0, 1, 1, nullptr, 0, "abnr");
  doc.Field(2).SetAll(nullptr, "Name", nullptr, nullptr, nullptr, 20, 8, 0, 2, 1, nullptr, 0, "abname");
  return appltest::WriteBinary([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
}

void WriteDocFile(const std::string& path, const appltest::Bytes& bytes) {
  // Binary mode keeps the bytes from being changed as line ends. The stream is a temporary, so the
  // file is closed when the statement ends and can be loaded at once; an existing file is
  // replaced.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A load that succeeds answers a text that cannot match an expected message, so a missing error
// fails the check with a readable reason.
std::string DocFileErrorOf(const std::function<void()>& load) {
  try {
    load();
  } catch (const QVTError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(DocFile, ADefinitionLoadsWholeFromItsFileAndErrorsNameFileAndPosition) {
  testsupport::TempDir dir;
  const std::string path = dir.File("AB.DB");
  const appltest::Bytes bytes = SmallDefinition();
  WriteDocFile(path, bytes);
  QVTDBDoc doc;
  doc.SetDesignerDocument(false);
  LoadDocumentFile(doc, path.c_str());
  // Stops the test on a wrong count, because the next line accesses field 2.
  ASSERT_EQ(doc.FieldCount(), 2);
  EXPECT_EQ(doc.Field(2).GetLa(), 20);

  // Cut short: the end of the data, with where it came.
  WriteDocFile(path, appltest::Bytes(bytes.begin(), bytes.begin() + 60));
  QVTDBDoc cut;
  const std::string error = DocFileErrorOf([&] { LoadDocumentFile(cut, path.c_str()); });
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(error.rfind("Fehler beim Laden der Beschreibung " + path + ": ", 0), 0u) << error;
  EXPECT_NE(error.find("(Position "), std::string::npos) << error;

  const std::string missing = dir.File("FEHLT.DB");
  EXPECT_EQ(DocFileErrorOf([&] { LoadDocumentFile(cut, missing.c_str()); })
                .rfind("Fehler beim Laden der Beschreibung " + missing, 0),
            0u);
}

TEST(DocFile, AWordWhereATextModeDefinitionHasANumberIsReportedWithItsPosition) {
  QVTDBDoc doc;
  doc.SetDesignerDocument(false);
  doc.SetTableName("ab");
  doc.Setup().SetRecordLength(26);
  std::string text = appltest::WriteText([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
  // The line breaks on both sides keep the search from matching 26 within a longer number.
  const std::size_t at = text.find("\n26\n");  // the record length
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 1, 2, "zwei");
  QVTDBDoc damaged;
  damaged.SetDesignerDocument(false);
  std::string error;
  appltest::ReadText(text, [&](persistent_store& s) {
    // The error is caught inside the callback, while the stream still exists, and handed out
    // through the outer variable.
    error = DocFileErrorOf([&] { LoadStoredDocument(damaged, s, "AB.DB"); });
  });
  EXPECT_EQ(error.rfind("Fehler beim Laden der Beschreibung AB.DB: ", 0), 0u) << error;
  // The match begins at the line break, so the damaged word starts at offset at + 1. The message
  // must name that start and not the place where reading gave up.
  EXPECT_NE(error.find("(Position " + std::to_string(at + 1)), std::string::npos) << error;
}

}  // namespace
