// The demo installation written through the framework itself: entries registered as the
// designer registers them, users written through a mask and their passwords set through
// the user records.
#include "examples/demo_installation/demo_installation.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/fields/register_line.h"
#include "Qvtappl/app/user_info.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/booking_rule.h"
#include "examples/demo_installation/careful_settings.h"
#include "examples/demo_installation/demo_script.h"
#include "examples/demo_installation/designer_storage.h"
#include "examples/demo_installation/document_layouts.h"
#include "examples/demo_installation/form_layouts.h"
#include "examples/demo_installation/help_pages.h"
#include "examples/demo_installation/info_lists.h"
#include "examples/demo_installation/menu_entries.h"
#include "examples/demo_installation/message_file.h"
#include "examples/demo_installation/table_layouts.h"

namespace demo {

// Job, application, program, sub-job, name, form, comment, group, level.
const char* const kDemoRegisterLines[] = {
    "* Anwendungen der Demo",
    "1,KD,,1,Kunden,,Kundenverwaltung,0,0",
    "1,AR,,1,Artikel,,Artikelverwaltung,0,0",
    "1,BK,,1,Belege,,Belegerfassung,0,0",
    // Document function 1 of "Belege": its window's tab "1-Rechnung" (the tabs of job 3
    // select document functions).
    "3,BK,,11,Rechnung,,Rechnungen schreiben,0,0",
    "1,KD,,155,Kundenliste,,Variante der Kunden,0,0",
    "2,KD,KD.FR,33,Kundenblatt,KUNDENBLATT,Druck des Kunden,0,0",
    "2,NOTIZ,xdg-open,3,Notizen,notizen.txt,Programm mit Argument,0,0",
    "4,BK,DEMO.DX,5,Begr\xFC\xDFung,Belege,Demo-Skript,0,0",
    // "Druck" of "Belege": the invoices spooled with F9 ("Beleg spoolen ?" Ja) go to the
    // printer they were made for (the spool file of the lines' table "bp", function 1).
    "8,BK,QVT1bp00.SP1,8,Gespoolte Rechnungen drucken,,Spooldatei drucken,0,0",
    "5,QVT,,15,Einstellungen,,Benutzer und Computer,0,0",
    nullptr,
};

// The customers' list report (job 2, sub-job 22) over its form and parameters.
const char* const kCustomerListEntry = "2,KD,KDLISTE.FR,22,Kundenliste drucken,KUNDENLISTE,Liste der Kunden,0,0";

namespace {

struct DemoUser {
  const char* id;
  const char* name;
  const char* levels;
  const char* number;
  const char* password;  // null: none
};

constexpr DemoUser kDemoUsers[] = {
    {"demo", "Demo Benutzer", "9999999999", "1", "demo"},
    {"gast", "Gast", "0000000000", "2", nullptr},
};

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.good()) throw std::runtime_error("cannot write " + path.string());
}

void RegisterDemoEntries() {
  AppRecordLink link;
  if (!link.IsValid()) throw std::runtime_error("AA.DB missing");
  for (const char* const* line = kDemoRegisterLines; *line != nullptr; ++line) {
    int job = 0, subJob = 0, group = 0, level = 0;
    CString application, program, name, form, comment;
    if (ParseRegisterString(*line, job, application, program, subJob, name, form, comment, group, level) == 1)
      link.Register(job, application, program, subJob, name, form, comment, group, level);
  }
}

void WriteDemoUsers() {
  {
    QVTMask mask(0, nullptr);
    mask.Open("US", "", false);
    for (const DemoUser& user : kDemoUsers) {
      mask.Invalidate();  // a new record from empty columns
      *mask.FieldLink("usid") = user.id;
      *mask.FieldLink("usname") = user.name;
      *mask.FieldLink("uslevel") = user.levels;
      *mask.FieldLink("ususernr") = user.number;
      mask.Write();
    }
  }
  CUserInfo users;
  for (const DemoUser& user : kDemoUsers) {
    if (user.password != nullptr && !users.SetPassword(user.id, user.password))
      throw std::runtime_error(std::string("cannot set the password of ") + user.id);
  }
}

// The file parameters of the document heads and their document function 1.
void WriteDocumentParameters() {
  QVTMask files(0, nullptr);
  files.Open("DP", "", false);
  files.Invalidate();
  *files.FieldLink("dpdatei") = "bk";
  *files.FieldLink("dpname") = "Belege";
  files.Write();
  QVTMask documents(0, nullptr);
  documents.Open("PA", "", false);
  documents.Invalidate();
  *documents.FieldLink("padatei") = "bk";
  *documents.FieldLink("panr") = "1";
  *documents.FieldLink("paname") = "Rechnung";
  *documents.FieldLink("pabelegnr") = "0";
  documents.Write();
  // The customers' list ("5-Kundenliste") is their function 5.
  documents.Invalidate();
  *documents.FieldLink("padatei") = "kd";
  *documents.FieldLink("panr") = "5";
  *documents.FieldLink("paname") = "Kundenliste";
  documents.Write();
}

// The form parameters of the demo's invoice form (the customer's sheet has none: it prints
// on the printer, or into the PDF file, that "Druckereinrichtung" chose).
void WriteFormParameters() {
  QVTMask forms(0, nullptr);
  forms.Open("FO", "", false);
  forms.Invalidate();
  *forms.FieldLink("foname") = "RECHNUNG";
  *forms.FieldLink("fodatei") = "RECHNUNG.FR";
  *forms.FieldLink("foorand") = "20";
  *forms.FieldLink("folrand") = "25";
  *forms.FieldLink("foorient") = "0";
  *forms.FieldLink("folaenge") = "2970";
  *forms.FieldLink("fobreite") = "2100";
  *forms.FieldLink("foorienttext") = "Hochformat";
  forms.Write();
}

struct DemoCustomer {
  const char* number;
  const char* name;
  const char* town;
};

constexpr DemoCustomer kDemoCustomers[] = {
    {"100", "Meier", "Ulm"}, {"101", "M\xFCller", "Augsburg"}, {"102", "Schulze", "Kempten"}};

}  // namespace

const DemoArticle kDemoArticles[3] = {
    {"1001", "Schraube M6", "0.25", "1", "1000"},
    {"1002", "Mutter M6", "0.10", "1", "2000"},
    {"2001", "Fachbuch Schrauben", "24.90", "2", "20"},
};

void WriteDemoRecords(const std::string& folder) {
  QVTMask articles(0, nullptr);
  articles.Open("AR", "", false);
  for (const DemoArticle& article : kDemoArticles) {
    articles.Invalidate();
    *articles.FieldLink("arnr") = article.number;
    *articles.FieldLink("arname") = article.name;
    *articles.FieldLink("arpreis") = article.price;
    *articles.FieldLink("arsteuer") = article.taxKey;
    *articles.FieldLink("arbestand") = article.stock;
    articles.Write();
  }
  // An invoice prints once as it is stored, with the form "BK.FR" and the form
  // parameters "RECHNUNG", which send it to the file "RECHNUNG.PDF" in the user's folder.
  QVTMask documents(0, nullptr);
  documents.Open("PA", "", false);
  documents.Invalidate();
  *documents.FieldLink("padatei") = "bk";
  *documents.FieldLink("panr") = "1";
  if (documents.Read(1, documents.FieldLink("padatei"), 0) == 0) {
    *documents.FieldLink("paform") = "BK";
    *documents.FieldLink("paforma") = "RECHNUNG";
    *documents.FieldLink("padruck") = "1";
    *documents.FieldLink("pabelegnr") = "1000";  // the first invoice's number
    documents.Write();
  }
  QVTMask forms(0, nullptr);
  forms.Open("FO", "", false);
  forms.Invalidate();
  *forms.FieldLink("foname") = "RECHNUNG";
  if (forms.Read(1, forms.FieldLink("foname"), 0) == 0) {
    *forms.FieldLink("fodatei") = "RECHNUNG.PDF";
    forms.Write();
  }
  // The customers' list: its form, its form parameters (into "KUNDEN.PDF") and its entry
  // under the customers.
  WriteCustomerListForm(folder + "/Formular");
  forms.Invalidate();
  *forms.FieldLink("foname") = "KUNDENLISTE";
  *forms.FieldLink("fodatei") = "KUNDEN.PDF";
  *forms.FieldLink("foorient") = "0";
  *forms.FieldLink("folaenge") = "2970";
  *forms.FieldLink("fobreite") = "2100";
  forms.Write();
  {
    AppRecordLink link;
    int job = 0, subJob = 0, group = 0, level = 0;
    CString application, program, name, form, comment;
    if (link.IsValid() &&
        ParseRegisterString(kCustomerListEntry, job, application, program, subJob, name, form, comment, group, level) == 1)
      link.Register(job, application, program, subJob, name, form, comment, group, level);
  }
  QVTMask customers(0, nullptr);
  customers.Open("KD", "", false);
  for (const DemoCustomer& customer : kDemoCustomers) {
    customers.Invalidate();
    *customers.FieldLink("kdnr") = customer.number;
    *customers.FieldLink("kdname") = customer.name;
    *customers.FieldLink("kdort") = customer.town;
    customers.Write();
  }
}

void UseInstallation(const std::string& folder) {
  const std::string main = folder + "/";
  qvtdb::SetInstallPath(qvtdb::InstallPath::kMain, SString(main.c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kData, SString((main + "Mandant0/").c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kForm, SString((main + "Formular/").c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, SString(main.c_str()));
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

void WriteDemoInstallation(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path root(folder);
  fs::create_directories(root / "Formular");
  fs::create_directories(root / "Mandant0");
  WriteTextFile(root / "QVTCONF", "* Demo-Installation\r\nAPCACHE=1\r\n");
  WriteTextFile(root / "Mandant0" / "MANDANT.TXT", "Demo GmbH\r\n");
  // The installation's logical printers: the demo's forms print on the default printer
  // ("Voreinstellung"); this one is there to be given a printer of the computer in the
  // settings' "Drucker" page.
  WriteTextFile(root / "DEFPRINT.CFG", "Standarddrucker\r\n");
  WriteMessageFile(root.string());
  WriteTableDefinition(ApplicationListLayout(), (root / "Formular").string());
  WriteTableDefinition(UserTableLayout(), (root / "Formular").string());
  WriteDocumentDefinitions((root / "Formular").string());
  WriteTableDefinition(FormParameterLayout(), (root / "Formular").string());
  WriteTableDefinition(CustomerLayout(), (root / "Formular").string());
  WriteCustomerMask((root / "Formular").string());
  WriteArticleMask((root / "Formular").string());
  WriteInfoLists((root / "Formular").string());
  WriteBookingRule((root / "Formular").string());
  WriteDocumentForms((root / "Formular").string());
  WriteDemoScript(root.string());
  WriteHelpPages(root.string());
  WriteProjectFile(root.string());
  UseInstallation(folder);
  RegisterDemoEntries();
  WriteDemoUsers();
  WriteDocumentParameters();
  WriteFormParameters();
  WriteCarefulSettings();
  RegisterDemoMenuEntries();
}

}  // namespace demo
