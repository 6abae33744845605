// The demo's screen mask and form, built item by item.
#include "examples/demo_installation/form_layouts.h"

#include <fstream>
#include <stdexcept>

#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "examples/demo_installation/designer_storage.h"

namespace demo {

namespace {

constexpr std::int32_t kFormNumber = 0;
constexpr std::int32_t kFormAmount = 2;
constexpr std::int32_t kFormText = 8;
constexpr std::int32_t kFormDate = 10;
constexpr std::int32_t kPageWidth = 8000;  // thousandths of an inch

struct FieldItem {
  const char* reference;
  std::int32_t length;
  std::int32_t type;
};

// A group with its band from top (its upper edge) down to the next group.
std::unique_ptr<CPrintGroup> NewGroup(PrintGroupID kind, const char* symbol, std::int32_t top,
                                      std::int32_t height, std::uint32_t flags, std::int32_t order) {
  auto group = std::make_unique<CPrintGroup>();
  group->SetID(kind);
  group->SetSymbol(symbol);
  group->Frame().SetRect({0, top - height, kPageWidth, top});
  group->SetGroupFlags(flags);
  group->SetOrder(order);
  group->SetBandColor(255);
  group->SetInsertMode();
  return group;
}

void AddText(CPrintGroup& group, const char* symbol, const char* text, std::int32_t left, std::int32_t top,
             std::int32_t width = 1800) {
  auto item = std::make_unique<CPrintText>();
  item->SetSymbol(symbol);
  item->SetText(text);
  item->Frame().SetRect({left, top - 200, left + width, top});
  group.AddItem(std::move(item));
}

// A data item (or, on the screen mask, an edit field) of a table field.
void AddField(CPrintGroup& group, const FieldItem& field, std::int32_t left, std::int32_t top, bool edit) {
  std::unique_ptr<CPrintData> item = edit ? std::make_unique<CPrintEdit>() : std::make_unique<CPrintData>();
  item->SetSymbol(std::string("zz") + field.reference);
  item->Binding().SetReference(field.reference);
  item->GetValue().SetLaTy(field.length, field.type);
  item->Frame().SetRect({left, top - 200, left + 150 * field.length, top});
  if (edit) item->Flags().SetFlag(kItemEditable);
  group.AddItem(std::move(item));
}

// Customer numbers run from 1 to 999999: an edit of one takes no empty number, no sign.
void CustomerNumberRange(CPrintGroup& group) {
  auto* edit = dynamic_cast<CPrintEdit*>(group.GetItemList().back().get());
  edit->Range().SetMin("1");
  edit->Range().SetMax("999999");
}

// An item line's fields from left to right: name, quantity, price, tax key and amount
// (the quantity times the price, which the mask's hook computes).
void AddLineFields(CPrintGroup& group, std::int32_t top, bool edit) {
  AddField(group, {"bpname", 20, kFormText}, 200, top, edit);
  AddField(group, {"bpmenge", 6, kFormNumber}, 3300, top, edit);
  AddField(group, {"bppreis", 10, kFormAmount}, 4300, top, edit);
  AddField(group, {"bpsteuer", 1, kFormNumber}, 5900, top, edit);
  AddField(group, {"bpbetrag", 10, kFormAmount}, 6200, top, edit);
}

// The screen mask's items are shown in the dialog font the designer gives new mask items.
void UseScreenFont(CPrintGroup& group) {
  for (auto& item : group.GetItemList()) {
    auto* text = dynamic_cast<CPrintFont*>(item.get());
    if (text == nullptr) continue;
    CCharFormat& format = text->GetCharFormat();
    format.dwMask |= CFM_SIZE | CFM_FACE;
    format.yHeight = 160;  // 8 points
    format.SetFaceName("MS Sans Serif");
  }
}

// The printed form's texts in the 10 point font its designer chose.
void UseFormFont(CPrintGroup& group) {
  for (auto& item : group.GetItemList()) {
    auto* text = dynamic_cast<CPrintFont*>(item.get());
    if (text == nullptr) continue;
    CCharFormat& format = text->GetCharFormat();
    format.dwMask |= CFM_SIZE | CFM_FACE;
    format.yHeight = 200;  // 10 points
    format.SetFaceName("Arial");
  }
}

// The document mask's hooks: a line checked before it is saved (hook 5) with a quantity
// and a price costs their product, net; a negative quantity makes it a credit line whose
// amount counts against the total. Its tax follows from its tax key (1: 19 %, 2: 7 %,
// any other: none) and its gross amount is the two together. The lines of any other
// document may be taken over ("L", hook 7).
// The invoice's totals (hooks 30, 31 and 33) add up the nets by tax rate; each rate's tax
// is computed once from its net and rounded once, the invoice's tax is the taxes of its
// rates and the gross amount the net and that tax.
constexpr char kDocumentMaskScript[] =
    "EXTERN DBFIELD bpmenge;\r\n"
    "EXTERN DBFIELD bppreis;\r\n"
    "EXTERN DBFIELD bpbetrag;\r\n"
    "EXTERN DBFIELD bpsteuer;\r\n"
    "EXTERN DBFIELD bpust;\r\n"
    "EXTERN DBFIELD bpbrutto;\r\n"
    "EXTERN DBFIELD bkn19;\r\n"
    "EXTERN DBFIELD bkust19;\r\n"
    "EXTERN DBFIELD bkn7;\r\n"
    "EXTERN DBFIELD bkust7;\r\n"
    "EXTERN DBFIELD bkust;\r\n"
    "EXTERN DBFIELD bkbrutto;\r\n"
    "REAL NETTO19;\r\n"
    "REAL NETTO7;\r\n"
    "REAL NETTO0;\r\n"
    "INT bk@OnCheckPosition() {\r\n"
    "  REAL M;\r\n"
    "  REAL P;\r\n"
    "  REAL K;\r\n"
    "  REAL S;\r\n"
    "  M = STOR(bpmenge);\r\n"
    "  P = STOR(bppreis);\r\n"
    "  IF (M != 0 && P != 0) bpbetrag = RTOSF(M * P, 10, 2);\r\n"
    "  K = STOR(bpsteuer);\r\n"
    "  S = 0.0;\r\n"
    "  IF (K == 1) S = 19.0;\r\n"
    "  IF (K == 2) S = 7.0;\r\n"
    "  bpust = RTOSF(STOR(bpbetrag) * S / 100, 10, 2);\r\n"
    "  bpbrutto = RTOSF(STOR(bpbetrag) + STOR(bpust), 10, 2);\r\n"
    "  RETURN 0;\r\n"
    "}\r\n"
    "INT bk@OnBelegSummeInit() {\r\n"
    "  NETTO19 = 0.0;\r\n"
    "  NETTO7 = 0.0;\r\n"
    "  NETTO0 = 0.0;\r\n"
    "  RETURN 0;\r\n"
    "}\r\n"
    "INT bk@OnBelegSummePosition() {\r\n"
    "  REAL K;\r\n"
    "  K = STOR(bpsteuer);\r\n"
    "  IF (K == 1) NETTO19 = NETTO19 + STOR(bpbetrag);\r\n"
    "  IF (K == 2) NETTO7 = NETTO7 + STOR(bpbetrag);\r\n"
    "  IF (K != 1 && K != 2) NETTO0 = NETTO0 + STOR(bpbetrag);\r\n"
    "  RETURN 0;\r\n"
    "}\r\n"
    "INT bk@OnBelegSummeFinish() {\r\n"
    "  bkn19 = RTOSF(NETTO19, 12, 2);\r\n"
    "  bkn7 = RTOSF(NETTO7, 12, 2);\r\n"
    "  bkust19 = RTOSF(STOR(bkn19) * 19.0 / 100, 12, 2);\r\n"
    "  bkust7 = RTOSF(STOR(bkn7) * 7.0 / 100, 12, 2);\r\n"
    "  bkust = RTOSF(STOR(bkust19) + STOR(bkust7), 12, 2);\r\n"
    "  bkbrutto = RTOSF(STOR(bkn19) + STOR(bkn7) + NETTO0 + STOR(bkust), 12, 2);\r\n"
    "  RETURN 0;\r\n"
    "}\r\n"
    "INT bk@OnPosLoadBelegCheck() {\r\n"
    "  RETURN 0;\r\n"
    "}\r\n";

std::unique_ptr<QVTPrintDoc> NewDocument(const char* title, std::int32_t groupTable) {
  auto doc = std::make_unique<QVTPrintDoc>();
  doc->SetDesignerDocument(true);
  doc->SetShortName("bk");
  doc->SetTitle(title);
  doc->SetGroupTableKind(groupTable);
  doc->Compilation().SetCompiled(true);
  UseDesignerDefaultFormat(*doc, groupTable == kGroupTableForm);
  return doc;
}

}  // namespace

void WriteDesignDocument(QVTPrintDoc& doc, const std::string& path) {
  doc.FixUpLoaded();  // the screen extent, as the designer's document has it
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    doc.serialize(store, persistent::storing);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  if (!out.good()) throw std::runtime_error("cannot write " + path);
}

namespace {
void WriteDocument(QVTPrintDoc& doc, const std::string& path) { WriteDesignDocument(doc, path); }
}  // namespace

// The customer's address on the document mask's page, below the name and the total.
void AddAddressFields(CPrintGroup& page) {
  AddText(page, "zzlanschrift", "Anschrift", 200, -1200);
  AddField(page, {"bkstrasse", 22, kFormText}, 2200, -1200, true);
  AddField(page, {"bkort", 16, kFormText}, 5600, -1200, true);
}

// The documents' key editor group: a document chosen by its number ("L" in the lines
// takes over the lines of the document chosen there).
void AddDocumentKeyEditorGroup(QVTPrintDoc& doc) {
  auto keys = NewGroup(kGroupKeyEditor, "zzschluessel", -2300, 400, 0x28, 60);
  AddText(*keys, "zzlsbknr", "Belegnummer", 200, -2400);
  AddField(*keys, {"bknr", 8, kFormNumber}, 2200, -2400, true);
  keys->GetItemList().back()->SetSymbol("zzsbknr");
  UseScreenFont(*keys);
  doc.AddGroup(std::move(keys));
  doc.Hooks().AddHook(DurvoHook(DurvoHook::kOnPosLoadBelegCheck, "bk@OnPosLoadBelegCheck"));
}

std::unique_ptr<QVTPrintDoc> DocumentScreenMask() {
  auto doc = NewDocument("Belege", kGroupTableScreenMask);
  auto page = NewGroup(kGroupScreenPage, "zzseite", 0, 1500, 0x28, 10);
  AddText(*page, "zzlnr", "Belegnummer", 200, -300);
  AddField(*page, {"bknr", 8, kFormNumber}, 2200, -300, true);
  AddText(*page, "zzlname", "Kunde", 200, -600);
  AddField(*page, {"bkname", 30, kFormText}, 2200, -600, true);
  AddText(*page, "zzlsumme", "Summe", 200, -900);
  AddField(*page, {"bksumme", 12, kFormAmount}, 2200, -900, false);
  AddAddressFields(*page);
  UseScreenFont(*page);
  doc->AddGroup(std::move(page));
  auto positions = NewGroup(kGroupPositions, "zzpos", -1500, 400, 0x28, 40);
  AddLineFields(*positions, -1700, true);
  UseScreenFont(*positions);
  doc->AddGroup(std::move(positions));
  // A text line's two lines under each other.
  auto texts = NewGroup(kGroupTextLine, "zztextzeile", -1900, 400, 0x28, 50);
  AddField(*texts, {"bptext", 40, kFormText}, 200, -1900, true);
  AddField(*texts, {"bptext2", 40, kFormText}, 200, -2100, true);
  UseScreenFont(*texts);
  doc->AddGroup(std::move(texts));
  AddDocumentKeyEditorGroup(*doc);
  doc->Hooks().AddHook(DurvoHook(DurvoHook::kOnCheckPosition, "bk@OnCheckPosition"));
  doc->Hooks().AddHook(DurvoHook(DurvoHook::kOnBelegSummeInit, "bk@OnBelegSummeInit"));
  doc->Hooks().AddHook(DurvoHook(DurvoHook::kOnBelegSummePosition, "bk@OnBelegSummePosition"));
  doc->Hooks().AddHook(DurvoHook(DurvoHook::kOnBelegSummeFinish, "bk@OnBelegSummeFinish"));
  KeepHookSource(*doc, "BK.MS", kDocumentMaskScript);
  return doc;
}

// The invoice as the demo firm sends it: the firm and the customer's address, the title
// with the number, the column headings, the lines and net, tax and gross at the end.
void AddInvoiceHead(CPrintGroup& head) {
  AddText(head, "zzfirma", "Demo GmbH", 200, -200);
  AddText(head, "zzabsender", "Hauptstra\xDF" "e 1, 89073 Ulm", 200, -400, 4000);
  AddField(head, {"bkname", 30, kFormText}, 200, -900, false);
  AddField(head, {"bkstrasse", 22, kFormText}, 200, -1100, false);
  AddField(head, {"bkort", 16, kFormText}, 200, -1300, false);
  AddText(head, "zztitel", "Rechnung", 200, -1800);
  AddText(head, "zzlnr", "Rechnungsnummer", 200, -2100);
  AddField(head, {"bknr", 8, kFormNumber}, 2200, -2100, false);
  AddText(head, "zzldatum", "Datum", 4300, -2100);
  AddField(head, {"__datum", 10, kFormDate}, 5400, -2100, false);
  // The headings over the line fields (AddLineFields).
  AddText(head, "zzhname", "Bezeichnung", 200, -2600);
  AddText(head, "zzhmenge", "Menge", 3300, -2600);
  AddText(head, "zzhpreis", "Einzelpreis", 4300, -2600);
  AddText(head, "zzhsteuer", "St.", 5900, -2600);
  AddText(head, "zzhbetrag", "Betrag", 6200, -2600);
}

// Net, tax and gross of the invoice under its lines, a line each from top down: the net,
// then each tax rate with the net it is taxed on and its tax, then the gross amount.
void AddInvoiceTotals(CPrintGroup& foot, std::int32_t top) {
  AddText(foot, "zzlsumme", "Nettobetrag", 4300, top);
  AddField(foot, {"bksumme", 12, kFormAmount}, 6200, top, false);
  AddText(foot, "zzlust19", "19 % USt auf", 2600, top - 200);
  AddField(foot, {"bkn19", 12, kFormAmount}, 4300, top - 200, false);
  AddField(foot, {"bkust19", 12, kFormAmount}, 6200, top - 200, false);
  AddText(foot, "zzlust7", "7 % USt auf", 2600, top - 400);
  AddField(foot, {"bkn7", 12, kFormAmount}, 4300, top - 400, false);
  AddField(foot, {"bkust7", 12, kFormAmount}, 6200, top - 400, false);
  AddText(foot, "zzlbrutto", "Gesamtbetrag", 4300, top - 600);
  AddField(foot, {"bkbrutto", 12, kFormAmount}, 6200, top - 600, false);
}

std::unique_ptr<QVTPrintDoc> DocumentForm() {
  auto doc = NewDocument("Rechnung", kGroupTableForm);
  auto head = NewGroup(kGroupFormHead, "zzkopf", 0, 2800, 0x45, 20);
  AddInvoiceHead(*head);
  UseFormFont(*head);
  doc->AddGroup(std::move(head));
  auto positions = NewGroup(kGroupPositions, "zzpos", -2800, 200, 0x28, 100);
  AddLineFields(*positions, -2800, false);
  UseFormFont(*positions);
  doc->AddGroup(std::move(positions));
  // A text line prints both lines of its text under each other: the band is two lines
  // high, each text line printed takes that room, and the groups below start under it.
  auto texts = NewGroup(kGroupTextLine, "zztextzeile", -3000, 400, 0x28, 100);
  AddField(*texts, {"bptext", 40, kFormText}, 200, -3000, false);
  AddField(*texts, {"bptext2", 40, kFormText}, 200, -3200, false);
  UseFormFont(*texts);
  doc->AddGroup(std::move(texts));
  auto foot = NewGroup(kGroupFormFoot, "zzfuss", -3400, 1000, 0x92, 60);
  auto rule = std::make_unique<CPrintLine>();
  rule->SetSymbol("zzlinie");
  rule->Frame().SetRect({200, -3450, 7800, -3450});
  rule->SetPoints({200, -3450}, {7800, -3450});
  foot->AddItem(std::move(rule));
  AddInvoiceTotals(*foot, -3500);
  UseFormFont(*foot);
  doc->AddGroup(std::move(foot));
  auto comment = NewGroup(kGroupComment, "zzkommentar", -4400, 400, 0, 998);
  AddText(*comment, "zznotiz", "Nur im Designer", 200, -4600);
  UseFormFont(*comment);
  doc->AddGroup(std::move(comment));
  return doc;
}

std::unique_ptr<QVTPrintDoc> CustomerScreenMask() {
  auto doc = NewDocument("Kunden", kGroupTableScreenMask);
  doc->SetShortName("kd");
  auto page = NewGroup(kGroupScreenPage, "zzseite", 0, 1200, 0x28, 10);
  AddText(*page, "zzlnr", "Kundennummer", 200, -300);
  AddField(*page, {"kdnr", 6, kFormNumber}, 2200, -300, true);
  CustomerNumberRange(*page);
  AddText(*page, "zzlname", "Name", 200, -600);
  AddField(*page, {"kdname", 30, kFormText}, 2200, -600, true);
  AddText(*page, "zzlort", "Ort", 200, -900);
  AddField(*page, {"kdort", 20, kFormText}, 2200, -900, true);
  UseScreenFont(*page);
  doc->AddGroup(std::move(page));
  // The key editor's group: the customer chosen by its number.
  auto keys = NewGroup(kGroupKeyEditor, "zzschluessel", -1200, 400, 0x28, 20);
  AddText(*keys, "zzlsnr", "Kundennummer", 200, -1400);
  AddField(*keys, {"kdnr", 6, kFormNumber}, 2200, -1400, true);
  keys->GetItemList().back()->SetSymbol("zzsnr");
  CustomerNumberRange(*keys);
  UseScreenFont(*keys);
  doc->AddGroup(std::move(keys));
  return doc;
}

// The customer's record sheet: printed from the customers' window ("&Drucken..."), which
// outputs the record as a screen page of the form.
std::unique_ptr<QVTPrintDoc> CustomerForm() {
  auto doc = NewDocument("Kunde", kGroupTableForm);
  doc->SetShortName("kd");  // the customers' form
  // A form prints only with more than one group: the head with the title, the sheet.
  auto head = NewGroup(kGroupFormHead, "zzkopf", 0, 400, 0x45, 20);
  AddText(*head, "zztitel", "Kundenblatt", 200, -200);
  UseFormFont(*head);
  doc->AddGroup(std::move(head));
  auto sheet = NewGroup(kGroupScreenPage, "zzblatt", -400, 1400, 0x28, 10);
  AddText(*sheet, "zzlnr", "Kundennummer", 200, -500);
  AddField(*sheet, {"kdnr", 6, kFormNumber}, 2200, -500, false);
  AddText(*sheet, "zzlname", "Name", 200, -800);
  AddField(*sheet, {"kdname", 30, kFormText}, 2200, -800, false);
  AddText(*sheet, "zzlort", "Ort", 200, -1100);
  AddField(*sheet, {"kdort", 20, kFormText}, 2200, -1100, false);
  UseFormFont(*sheet);
  doc->AddGroup(std::move(sheet));
  return doc;
}

void WriteCustomerMask(const std::string& formFolder) {
  WriteDocument(*CustomerScreenMask(), formFolder + "/KD.ms");
  WriteDocument(*CustomerForm(), formFolder + "/KD.FR");
}

std::unique_ptr<QVTPrintDoc> CustomerListForm() {
  auto doc = NewDocument("Kundenliste", kGroupTableForm);
  doc->SetShortName("kd");
  auto head = NewGroup(kGroupFormHead, "zzkopf", 0, 900, 0x45, 20);
  AddText(*head, "zztitel", "Kundenliste", 200, -200);
  AddText(*head, "zzlnr", "Nummer", 200, -600);
  AddText(*head, "zzlname", "Name", 1400, -600);
  AddText(*head, "zzlort", "Ort", 6200, -600);
  UseFormFont(*head);
  doc->AddGroup(std::move(head));
  auto customers = NewGroup(kGroupPositions, "zzkunde", -900, 300, 0x28, 100);
  AddField(*customers, {"kdnr", 6, kFormNumber}, 200, -1000, false);
  AddField(*customers, {"kdname", 30, kFormText}, 1400, -1000, false);
  AddField(*customers, {"kdort", 20, kFormText}, 6200, -1000, false);
  UseFormFont(*customers);
  doc->AddGroup(std::move(customers));
  return doc;
}

std::unique_ptr<QVTPrintDoc> ArticleScreenMask() {
  auto doc = NewDocument("Artikel", kGroupTableScreenMask);
  doc->SetShortName("ar");
  auto page = NewGroup(kGroupScreenPage, "zzseite", 0, 1800, 0x28, 10);
  AddText(*page, "zzlnr", "Artikelnummer", 200, -300);
  AddField(*page, {"arnr", 10, kFormText}, 2200, -300, true);
  AddText(*page, "zzlname", "Bezeichnung", 200, -600);
  AddField(*page, {"arname", 30, kFormText}, 2200, -600, true);
  AddText(*page, "zzlpreis", "Preis", 200, -900);
  AddField(*page, {"arpreis", 10, kFormAmount}, 2200, -900, true);
  AddText(*page, "zzlsteuer", "Steuerschl\xFCssel", 200, -1200);
  AddField(*page, {"arsteuer", 1, kFormNumber}, 2200, -1200, true);
  AddText(*page, "zzlbestand", "Bestand", 200, -1500);
  AddField(*page, {"arbestand", 8, kFormNumber}, 2200, -1500, true);
  UseScreenFont(*page);
  doc->AddGroup(std::move(page));
  return doc;
}

void WriteArticleMask(const std::string& formFolder) { WriteDocument(*ArticleScreenMask(), formFolder + "/AR.ms"); }

void WriteCustomerListForm(const std::string& formFolder) {
  WriteDocument(*CustomerListForm(), formFolder + "/KDLISTE.FR");
}

void WriteDocumentForms(const std::string& formFolder) {
  WriteDocument(*DocumentScreenMask(), formFolder + "/BK.ms");
  WriteDocument(*DocumentForm(), formFolder + "/BK.FR");
}

}  // namespace demo
