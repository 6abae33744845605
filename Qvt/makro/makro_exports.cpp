/*
 * C entry points to pause and resume the current player; without one they do nothing.
 */
#include "Qvt/makro/makro_player.h"

extern "C" QVT_MAKRO_API void PauseMakro() {
  if (QVTMakro* player = QVTMakro::Current()) player->Pause();
}

extern "C" QVT_MAKRO_API void ResumeMakro() {
  if (QVTMakro* player = QVTMakro::Current()) player->Go();
}
