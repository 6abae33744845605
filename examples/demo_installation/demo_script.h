// The demo's script "DEMO.DX" in the main folder: it greets in its script window, shows
// its first argument and waits for a key. The application list runs it from the
// "Extras" of "Belege" (sub-job 5).
#pragma once

#include <string>

namespace demo {

// The script's source text.
extern const char kDemoScriptSource[];

// Compiles the script into mainFolder/DEMO.DX. Throws std::runtime_error when it does
// not compile or the file cannot be written.
void WriteDemoScript(const std::string& mainFolder);

}  // namespace demo
