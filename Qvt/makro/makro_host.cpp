/*
 * Routes the host's macro opening to the player, held by reference: it must outlive the callback.
 */
#include "Qvt/makro/makro_host.h"

void ConnectMakroToJobs(QVTMakro& player, WindowJobHost& host) {
  host.openMacro = [&player](const CString& file, int singleStep) {
    return CString(player.Open(file, singleStep));
  };
}
