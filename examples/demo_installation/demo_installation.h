// The demo installation: a folder the runtime program starts on, which tests use as the
// installation they work in. It holds "QVTCONF", the form folder "Formular" with the
// definitions of the application list "AA" and of the user table "US", and the client
// firm "Mandant0" with its "MANDANT.TXT", a few application-list entries and the users
// "demo" (password "demo", stored hashed) and "gast" (no password); the document
// application "BK" with its parameters "DP" and "PA", its screen mask "BK.ms" and form
// "BK.FR" (form_layouts.h), its document function 1 "Rechnung" as the window's tab, the
// form parameters "FO", the booking rule "BK.BU" (also as "bk01.bu", the rule of document
// function 1), the articles' mask "AR.ms", the info lists of articles, customers and
// documents (info_lists.h), and the script "DEMO.DX" (demo_script.h).
//   build/bin/demo_installation FOLDER
#pragma once

#include <string>

namespace demo {

// The entries of the demo's application list, as register lines.
extern const char* const kDemoRegisterLines[];

// Points the engine's paths at the installation in folder (main folder, "Mandant0\" as
// data folder, "Formular\" as form folder) and forgets cached definitions.
void UseInstallation(const std::string& folder);

// Writes the installation into folder (made when missing) and leaves the engine's paths
// pointing at it. Throws QVTError or std::runtime_error.
void WriteDemoInstallation(const std::string& folder);

// The records a new user starts with, written into the installation in folder (whose
// tables the engine's paths point at): the articles invoices are keyed with (number,
// name, price, tax key 1 for the full and 2 for the reduced rate, stock), a few
// customers, the first invoice number (1000), the print of an invoice as it is stored
// (form "BK.FR" with the form parameters "RECHNUNG", into "RECHNUNG.PDF" of the user's
// folder), and the customers' list report "Kundenliste drucken" (form "KDLISTE.FR",
// parameters "KUNDENLISTE", into "KUNDEN.PDF"). The demo command writes them; tests
// start on empty tables and print nothing unless they ask for it.
struct DemoArticle {
  const char* number;
  const char* name;
  const char* price;
  const char* taxKey;
  const char* stock;
};
extern const DemoArticle kDemoArticles[3];
void WriteDemoRecords(const std::string& folder);

}  // namespace demo
