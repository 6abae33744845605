/*
 * Compiles a script held as text in memory and stores the resulting image as DEMO.DX. The
 * compiler's error count and error file are shared state, so they are set up before the compile
 * and cleared right after it, with the lock held throughout.
 */
#include "examples/demo_installation/demo_script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "Dvclib/base/compile_lock.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"

namespace demo {

const char kDemoScriptSource[] =
    "// Das Demo-Skript der Demo-Installation.\r\n"
    "INT MacMain() {\r\n"
    "  STRING K;\r\n"
    "  PRINT \"Guten Tag, hier spricht das Demo-Skript.\", CHR(13), CHR(10);\r\n"
    "  PRINT \"Argument: \", GETCMDARG(1), CHR(13), CHR(10);\r\n"
    "  PRINT \"Weiter mit einer Taste ...\";\r\n"
    "  WHILE (LEN(K) == 0) { K = INKEY(); IF (LEN(K) == 0) SLEEP(5); }\r\n"
    "  RETURN 0;\r\n"
    "}\r\n";

void WriteDemoScript(const std::string& mainFolder) {
  const dvclib::CompileLock one_compile;
  dvclib::Compiler().total_errors = 0;
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("DEMO.DV", kDemoScriptSource, &image);
  dvclib::CloseErrorFile();
  // Resetting before the check means a failed compile leaves no error count behind when the
  // exception goes out.
  dvclib::Compiler().total_errors = 0;
  if (!ok) throw std::runtime_error("the demo script does not compile");
  const std::filesystem::path path = std::filesystem::path(mainFolder) / "DEMO.DX";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // A failed open sets the stream's fail state too, so a missing folder ends here as well.
  if (!out.good()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace demo
