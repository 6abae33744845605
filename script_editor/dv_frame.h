// The MDI frames of script sources: a sub-window of the program's MDI area that holds one
// CDVView of the document and deletes itself when closed. When the last view of a document
// closes, the document goes as well (closing the frames of programs would otherwise leave
// it behind).
#pragma once

#include <QSize>
#include <memory>
#include <string>

class QMdiArea;
class QMenu;
class QWidget;

namespace morvui {

class CDVDoc;
class CDVView;

// A new shown frame with a view on the document, titled with its path, placed inside the
// area.
CDVView* OpenDvFrame(QMdiArea& area, CDVDoc& document);
// The source view of the area's frame that holds the file (both names made absolute and
// normal before they are compared), or null: a file open once is shown again, not loaded
// a second time beside its unsaved changes.
CDVView* FindSourceFrame(QMdiArea& area, const std::string& path);
// Puts a new child window of the area inside it, a step below and right of the one before
// (the area's own placement puts windows beside each other, partly outside a small frame).
void PlaceInsideArea(QMdiArea& area, QWidget& frame, QSize size);
// The menu lists the area's windows below its own entries each time it opens: "&1 title"
// and so on, the active one checked; choosing one activates it.
void ListWindowsInMenu(QMenu& menu, QMdiArea& area);
// Hands the document to its views: it is deleted when its last view has closed.
void DeleteWithLastView(std::unique_ptr<CDVDoc> document);

}  // namespace morvui
