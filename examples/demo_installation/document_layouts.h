// The parameter tables every application opens ("DP" file parameters, "PA" document
// parameters) and the demo's document application: the document heads "BK" with their
// position lines "BP" (positions chained behind the head, text lines as record type 1)
// and the articles "AR".
#pragma once

#include "examples/demo_installation/table_layouts.h"

namespace demo {

// "DP": one record per table (key: the table name), with its counter, name, group and
// the levels needed to change, delete and enter.
TableLayout FileParameterLayout();
// "PA": one record per document function of a main table (key: table name and function
// number), with the document-number counter "pabelegnr" (four digits) and the settings of
// the document function.
TableLayout DocumentParameterLayout();
// "BK": document heads; the set "bk" with its positions "bp" and the articles "ar"; a
// total of the position amounts and the first position's name.
TableLayout DocumentHeadLayout();
// "BP": position lines by record position, chained; record type 1 are text lines.
TableLayout DocumentPositionLayout();

// "AR": the articles (number, name, price); key path 1: the number.
TableLayout ArticleLayout();

// Writes the five definitions into formFolder.
void WriteDocumentDefinitions(const std::string& formFolder);

}  // namespace demo
