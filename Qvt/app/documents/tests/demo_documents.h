// The demo's document application "BK" for the document tests: opened in function 1
// ("Rechnung") as the shell opens it up to its window, and helpers that read and write
// its parameters and heads straight on the tables.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/qvt_app.h"
#include "testsupport/table_mode.h"

namespace doctest {

struct AppReleaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};
using AppPtr = std::unique_ptr<QVTApp, AppReleaser>;

// The table mode of the demo installation in folder: through a server over the folder,
// its tables found in "Mandant0\" and "Formular\" below the server's root.
std::optional<tabletest::TableModeSession>& StartTableMode(std::optional<tabletest::TableModeSession>& session,
                                                           tabletest::TableMode mode, const std::string& folder);

// Null when the application does not open.
AppPtr OpenInvoices();
// The counter of function 1 as stored, without blanks.
std::string StoredCounter();
bool HeadStored(const std::string& number);
// Stores the document number of kind straight through the application base: a line
// "#text" is a text line, any other an item of that article.
void StoreDirect(QVTApp& app, const std::string& number, const std::string& kind,
                 const std::vector<std::string>& lines);
// Writes (or rewrites) the "PA" record of function of the heads "bk".
void WriteParameters(int function, const std::map<std::string, std::string>& values);

}  // namespace doctest
