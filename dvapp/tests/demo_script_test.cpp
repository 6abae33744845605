// A script in the running document application of the test installation: it gets its
// application from the host (DBGETAPP), writes a text line through the special fields,
// reads it back and books the line. The booking itself belongs to the record
// maintenance; here the application logs it. Also: an export without a result used as a
// value is refused, not read as stack garbage.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dvrun/tests/durvo_programs.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "dvapp/live_objects.h"

namespace {

// Its script face books the lines.
class BookingApp : public apptest::LoggingApp {
 public:
  DVAppServer* ScriptServer() override { return &face_; }
  std::vector<std::string> booked;

 private:
  class Face final : public DVAppServer {
   public:
    explicit Face(BookingApp& app) : app_(app) {}
    int DVAppPosBuchen(int line, int cancel) override {
      app_.booked.push_back(std::to_string(line) + "/" + std::to_string(cancel));
      return 0;
    }

   private:
    BookingApp& app_;
  };
  Face face_{*this};
};

constexpr const char* kDemo = R"(CLOAD "DvApp.dll";
FUNCTION CCALL INT DVAppWriteTextfield(INT A, STRING & T);
FUNCTION CCALL INT DVAppReadTextfield(INT A, STRING & T);
FUNCTION CCALL INT IsText(INT A);
FUNCTION CCALL INT DVAppPosBuchen(INT A, INT N);
FUNCTION CCALL INT DVAppPosStorno(INT A, INT N);
STRING MacMain() {
  INT A;
  STRING T;
  STRING B;
  A = DBGETAPP();
  T = "Lieferung frei Haus";
  PRINT "schreibe ", DVAppWriteTextfield(A, T), " Textzeile ", IsText(A);
  PRINT " lese ", DVAppReadTextfield(A, B), " [", RTRIM(B), "]";
  PRINT " buche ", DVAppPosBuchen(A, 1), " storniere ", DVAppPosStorno(A, 1);
  RETURN "";
}
)";

TEST(DvAppDemoScript, FillsATextLineAndBooksIt) {
  apptest::Installation inst;
  BookingApp app;
  app.Create(9, false);
  app.SetMode(QVTBaseApp::kModeDocument);
  ASSERT_TRUE(app.OpenApp("BK", false));
  dvapp::AnnounceApplication(&app);
  dvrun::test::DurvoProgram program(kDemo);
  program.io.answer = [&](int code, void*, void*) -> intptr_t {
    return code == 4125 ? reinterpret_cast<intptr_t>(static_cast<QVTBaseApp*>(&app)) : 0;
  };
  const std::string out = program.Call("MacMain");
  // The console output, kept beside the test run for the record.
  std::ofstream("dvapp_demo_script.out") << out << "\n";
  EXPECT_EQ(out, "schreibe 0 Textzeile 1 lese 0 [Lieferung frei Haus] buche 0 storniere 0");
  EXPECT_EQ(app.booked, (std::vector<std::string>{"1/0", "1/1"}));
  dvapp::WithdrawApplication(&app);
  app.CloseAll();
}

TEST(DvAppDemoScript, AnExportWithoutResultGivesNoValue) {
  const std::string source = R"(CLOAD "DvApp.dll";
FUNCTION CCALL VOID DVAppRecalcAll(INT A, INT M);
STRING MacMain() { INT I; I = DVAppRecalcAll(0, 0); RETURN ITOS(I); }
)";
  EXPECT_THROW(dvrun::test::CompileDurvo(source), std::runtime_error);
}

}  // namespace
