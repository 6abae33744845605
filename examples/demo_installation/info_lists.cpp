// The info list documents: one group "Bildschirminfo" with an info field per column.
#include "examples/demo_installation/info_lists.h"

#include <vector>

#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_group_table.h"
#include "examples/demo_installation/designer_storage.h"
#include "examples/demo_installation/form_layouts.h"

namespace demo {
namespace {

// One column of an info list, which InfoList turns into one CInfoField. For the customers, length
// and type repeat those of CustomerLayout (kdnr 6 and 0, kdname 30 and 8, kdort 20 and 8), so a
// change there has to be made here as well.
struct InfoColumn {
  const char* reference;
  const char* title;
  std::int32_t length;  // the field's length and type, as the designer gives a column
  std::int32_t type;
  std::int32_t width;   // the column's width in pixels
};

// These are the codes of Column::type: a number stands for its decimals, so 0 is a whole number
// and 2 an amount, while 8 is text.
constexpr std::int32_t kInfoNumber = 0;
constexpr std::int32_t kInfoAmount = 2;
constexpr std::int32_t kInfoText = 8;

// Builds a form document with a single group whose fields follow the order of columns, and hands
// its ownership to the caller.
std::unique_ptr<QVTPrintDoc> InfoList(const char* shortName, const char* title,
                                      const std::vector<InfoColumn>& columns) {
  auto doc = std::make_unique<QVTPrintDoc>();
  doc->SetDesignerDocument(true);
  doc->SetShortName(shortName);
  doc->SetTitle(title);
  doc->SetGroupTableKind(kGroupTableForm);
  // The mark is set directly; no compile step runs for these lists.
  doc->Compilation().SetCompiled(true);
  UseDesignerDefaultFormat(*doc, false);
  auto group = std::make_unique<CPrintGroup>();
  group->SetID(kGroupScreenInfo);
  group->SetSymbol("zzinfo");
  group->Frame().SetRect({0, -400, 8000, 0});
  int number = 0;
  for (const InfoColumn& column : columns) {
    auto field = std::make_unique<CInfoField>();
    // The counter is raised before use, so the five article columns become zzspalte1 to zzspalte5
    // and each symbol is unique within the group.
    field->SetSymbol(("zzspalte" + std::to_string(++number)).c_str());
    field->Binding().SetReference(column.reference);
    field->GetValue().SetLaTy(column.length, column.type);
    field->SetText(column.title);
    field->SetWidth(column.width);
    // The group takes over the field and the local pointer is empty afterwards, so the field's
    // settings have to be made before this line.
    group->AddItem(std::move(field));
  }
  doc->AddGroup(std::move(group));
  return doc;
}

}  // namespace

std::unique_ptr<QVTPrintDoc> ArticleInfoList() {
  return InfoList("ar", "Artikel",
                  {{"arnr", "Nummer", 10, kInfoText, 90},
                   {"arname", "Bezeichnung", 30, kInfoText, 220},
                   {"arpreis", "Preis", 10, kInfoAmount, 80},
                   {"arsteuer", "St.", 1, kInfoNumber, 40},
                   {"arbestand", "Bestand", 8, kInfoNumber, 80}});
}

std::unique_ptr<QVTPrintDoc> CustomerInfoList() {
  return InfoList("kd", "Kunden",
                  {{"kdnr", "Nummer", 6, kInfoNumber, 80},
                   {"kdname", "Name", 30, kInfoText, 220},
                   {"kdort", "Ort", 20, kInfoText, 160}});
}

std::unique_ptr<QVTPrintDoc> DocumentInfoList() {
  return InfoList("bk", "Belege",
                  {{"bknr", "Nummer", 8, kInfoNumber, 80},
                   {"bkart", "Art", 2, kInfoNumber, 40},
                   {"bkname", "Kunde", 30, kInfoText, 220},
                   {"bksumme", "Summe", 12, kInfoAmount, 100}});
}

void WriteInfoLists(const std::string& formFolder) {
  // The temporary owner frees the document at the end of the statement, after it has been written.
  WriteDesignDocument(*ArticleInfoList(), formFolder + "/AR.br");
  WriteDesignDocument(*DocumentInfoList(), formFolder + "/BK.br");
  WriteDesignDocument(*CustomerInfoList(), formFolder + "/KD.br");
}

}  // namespace demo
