// The screen mask "BK.ms" and the form "BK.FR" of the demo's document application, as
// the designer would lay them out: the document head's number, customer and total, the
// position lines with article and amount, and the text lines (record type 1) with their
// text. The form also has a comment group (which the run time drops); its position lines
// print every line (no group change), as the designer's program of the form does too.
// The customers' application "Kunden" has a screen mask "KD.ms" of its own.
#pragma once

#include <memory>
#include <string>

class QVTPrintDoc;

namespace demo {

// The documents, filled as the designer leaves them (designer documents, compiled; the
// screen mask with the program of its hooks).
std::unique_ptr<QVTPrintDoc> DocumentScreenMask();
std::unique_ptr<QVTPrintDoc> DocumentForm();

// Writes "BK.ms" and "BK.FR" into formFolder (binary stored layouts).
void WriteDocumentForms(const std::string& formFolder);

// The screen mask "KD.ms" of the customers: number, name and town.
std::unique_ptr<QVTPrintDoc> CustomerScreenMask();
// The customers' screen mask "KD.ms" and record sheet "KD.FR".
void WriteCustomerMask(const std::string& formFolder);

// The screen mask "AR.ms" of the articles: number, name, price, tax key and stock.
std::unique_ptr<QVTPrintDoc> ArticleScreenMask();
void WriteArticleMask(const std::string& formFolder);

// Stores a design document at path as the designer stores it; throws
// std::runtime_error when the file cannot be written.
void WriteDesignDocument(QVTPrintDoc& doc, const std::string& path);

// The list form "KDLISTE.FR" over the customers: a title over the columns, then one line
// of number, name and town for each customer.
std::unique_ptr<QVTPrintDoc> CustomerListForm();
void WriteCustomerListForm(const std::string& formFolder);

}  // namespace demo
