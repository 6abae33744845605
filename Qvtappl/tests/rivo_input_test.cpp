// Rivo input into the demo's document application, on local files and through the table
// server: a head with a position line and a text line read into the main and position
// masks and stored; a symbol the mask lacks is read and not stored; the OEM flag; the
// three open errors; reading past the end and closing a null file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/rivo_input.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/qvterror.h"
#include "examples/demo_installation/table_layouts.h"

namespace {

using tabletest::TableMode;

void WriteRivoText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string RivoOpenError(const std::function<void()>& open) {
  try {
    open();
  } catch (const QVTError& e) {
    return e.what();
  }
  return "(no error)";
}

class RivoInputTest : public ::testing::TestWithParam<TableMode> {
 protected:
  void SetUp() override {
    mode.emplace(GetParam(), inst.Folder());
    app = apptest::OpenDocumentApp();
    ASSERT_NE(app, nullptr);
    folder = inst.Folder() + "/";
    WriteRivoText(folder + "kopf.sym", "SYMBOLE\r\nbknr\r\nbkname\r\nbkfremd\r\n");
    WriteRivoText(folder + "pos.sym", "SYMBOLE\r\nbpnr\r\nbpname\r\nbpbetrag\r\n");
    WriteRivoText(folder + "text.sym", "SYMBOLE\r\nbpmark\r\nbptext\r\n");
  }
  void TearDown() override {
    app.reset();
    mode.reset();
  }

  apptest::Installation inst;
  std::optional<tabletest::TableModeSession> mode;
  std::unique_ptr<apptest::LoggingApp> app;
  std::string folder;
};

INSTANTIATE_TEST_SUITE_P(Modes, RivoInputTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(RivoInputTest, AHeadWithItsLinesIsReadIntoTheMainAndPositionMasks) {
  WriteRivoText(folder + "ein.txt", appltest::Ansi("B0007\r\nMüller\r\nfremd\r\n*faktu*\r\n1\r\nSchraube\r\n2.50\r\n"
                                                   "*text*\r\nT\r\nHallo Welt\r\n*eor*\r\n"));
  QVTRivoFile* file =
      app->Rivo().OpenInputEx(SString((folder + "ein.txt").c_str()), SString((folder + "kopf.sym").c_str()),
                                 SString((folder + "pos.sym").c_str()), SString((folder + "text.sym").c_str()));
  ASSERT_NE(file, nullptr);
  QVTMask* main = app->Files().MaskAt(1);
  QVTMask* positions = app->Files().RoleMask(kRolePositions);
  EXPECT_EQ(file->WorkFile(1), main);
  EXPECT_EQ(file->WorkFile(2), positions);
  // The symbol the mask lacks has no field; key 1 of the head is its first symbol.
  EXPECT_EQ(file->FieldLink(0, 2), nullptr);
  EXPECT_EQ(file->FieldLink(0, 1), main->FieldLink("bkname"));
  ASSERT_EQ(file->KeyLinkCount(0), 1);
  EXPECT_EQ(file->KeyLink(0, 0), 0);
  EXPECT_EQ(file->SymbolCount(2), 2);

  main->Invalidate();
  EXPECT_EQ(app->Rivo().ReadRecord(file, 0), RivoFile::kLinkedRecord);
  EXPECT_STREQ(file->Value(0, 2).GetData(), "fremd");  // read, not stored
  EXPECT_EQ(app->Rivo().CopyKeyfields(file, 0), 0);
  EXPECT_STREQ(main->FieldLink("bknr")->GetData(), "B0007");
  EXPECT_STREQ(main->FieldLink("bkname")->GetData(), "");
  EXPECT_EQ(app->Rivo().CopyFields(file, 0), 0);
  EXPECT_STREQ(main->FieldLink("bkname")->GetData(), appltest::Ansi("Müller").c_str());
  main->Write();
  main->UnLockCurrent();

  EXPECT_EQ(app->Rivo().ReadRecord(file, 1), RivoFile::kTextRecord);
  app->Rivo().CopyFields(file, 1);
  positions->SetRecType(0);
  EXPECT_STREQ(positions->FieldLink("bpname")->GetData(), "Schraube");
  EXPECT_EQ(app->Rivo().ReadRecord(file, 2), RivoFile::kEndOfGroup);
  app->Rivo().CopyFields(file, 2);
  positions->SetRecType(1);
  EXPECT_STREQ(positions->FieldLink("bptext")->GetData(), "Hallo Welt");
  positions->SetRecType(0);

  EXPECT_EQ(app->Rivo().ReadRecord(file, 0), -1);
  EXPECT_EQ(app->Rivo().ReadRecord(file, 0), -1);
  EXPECT_EQ(app->Rivo().Close(file), 0);
  EXPECT_EQ(app->Rivo().Close(nullptr), 0);

  // The head read back from its table.
  main->Invalidate();
  *main->FieldLink("bknr") = "B0007";
  ASSERT_EQ(main->Read(1, main->FieldLink("bknr"), 0), 0);
  EXPECT_STREQ(main->FieldLink("bkname")->GetData(), appltest::Ansi("Müller").c_str());
  main->UnLockCurrent();
}

TEST_P(RivoInputTest, TheOemFlagConvertsEveryLineRead) {
  // "Müller" in the OEM code page: ü is 0x81 there.
  WriteRivoText(folder + "oem.txt", "B0008\r\nM\x81ller\r\n*eor*\r\n");
  QVTRivoFile* file = app->Rivo().OpenInput(SString((folder + "oem.txt").c_str()),
                                               SString((folder + "kopf.sym").c_str()), SString((folder + "pos.sym").c_str()));
  EXPECT_EQ(app->Rivo().SetOEMCharSet(file), 0);
  EXPECT_EQ(app->Rivo().ReadRecord(file, 0), RivoFile::kEndOfGroup);
  app->Rivo().CopyFields(file, 0);
  EXPECT_STREQ(app->Files().MaskAt(1)->FieldLink("bkname")->GetData(), appltest::Ansi("Müller").c_str());
  // Without the Ex form both position kinds read the position symbols.
  EXPECT_EQ(file->SymbolCount(2), 3);
  app->Rivo().Close(file);
}

TEST_P(RivoInputTest, EachOpenErrorNamesWhatCouldNotBeOpened) {
  const std::string missing = folder + "fehlt.txt";
  EXPECT_EQ(RivoOpenError([&] {
              app->Rivo().OpenInput(SString(missing.c_str()), SString((folder + "kopf.sym").c_str()), SString());
            }),
            "Kann Eingabedatei " + missing + " nicht oeffnen");

  // A head table extended into positions that its set does not open.
  demo::TableLayout loose{"BX", "Lose Belege", {{"bxnr", "Nummer", 8, 8}}, {{{1}, 0}}};
  loose.chained = true;
  loose.extendedName = "bp";
  demo::WriteTableDefinition(loose, inst.Folder());
  apptest::LoggingApp lone;
  lone.Create(9, false);
  ASSERT_TRUE(lone.OpenApp("BX", false));
  WriteRivoText(folder + "leer.txt", "");
  EXPECT_EQ(RivoOpenError([&] { lone.Rivo().OpenInput(SString((folder + "leer.txt").c_str()), SString(), SString()); }),
            "Kann Arbeitsdatei bp nicht oeffnen");

  // An application without an open set has no work file at all.
  apptest::LoggingApp empty;
  EXPECT_EQ(RivoOpenError([&] { empty.Rivo().OpenInput(SString(missing.c_str()), SString(), SString()); }),
            "Kann Arbeitsdatei  nicht oeffnen - keine Tabelle");
}

}  // namespace
