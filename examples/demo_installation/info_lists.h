// The demo's info lists, as the designer stores them: "AR.br" lists the articles (number,
// name, price, tax key, stock), which a line of an invoice takes its article from;
// "KD.br" lists the customers (number, name, town), searched by number or, on their key
// path 2, by name; "BK.br" lists the documents (number, kind, customer, total).
#pragma once

#include <memory>
#include <string>

class QVTPrintDoc;

namespace demo {

std::unique_ptr<QVTPrintDoc> ArticleInfoList();
std::unique_ptr<QVTPrintDoc> CustomerInfoList();
std::unique_ptr<QVTPrintDoc> DocumentInfoList();

// Writes "AR.br", "KD.br" and "BK.br" into formFolder.
void WriteInfoLists(const std::string& formFolder);

}  // namespace demo
