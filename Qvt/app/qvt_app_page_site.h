// The PageSite of a running application: what its AppPages ask of it, answered by the
// application (qvt_app_pages.cpp). Used by the application's constructors only.
#pragma once

#include <memory>

class PageSite;
class QVTApp;

std::unique_ptr<PageSite> MakeAppPageSite(QVTApp& app);
