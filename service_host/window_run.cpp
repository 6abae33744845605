// The window's run: the installation's paths from the current folder, then the event loop.
// A locked installation has no configuration file; the window still opens, and its
// unlocking sets the paths up again.
#include "service_host/window_run.h"

#include <QApplication>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "maintenance/serv_state.h"
#include "service_host/service_window.h"

namespace service {

int RunServiceWindow(int argc, char** argv, bool* updateStaged) {
  QApplication application(argc, argv);
  int result = 0;
  {
    ServiceWindow window;
    window.Widget()->show();
    try {
      InitQVTPathes();
    } catch (const QVTError& e) {
      qvtserv::ReportError(e.ErrorText().GetData());
    }
    result = QApplication::exec();
    *updateStaged = window.UpdateStaged() && window.CloseRequested();
  }
  ld_shutdown();
  return result == 0 ? 0 : 1;
}

}  // namespace service
