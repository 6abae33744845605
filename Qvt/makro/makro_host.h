// Where the runtime program meets its macro player: the job host's macro open (the macro
// job and the macro manager's start) and the player as the application commands see it
// ("Makros" enabled while no macro runs or waits, "Makro abbrechen" while one does). The
// main frame makes one QVTMakro, calls ConnectMakroToJobs and hands a MakroCommandsPlayer
// to its ApplicationCommands. GUI thread.
#pragma once

#include "Qvt/jobs/app_commands.h"
#include "Qvt/jobs/window_job_host.h"
#include "Qvt/makro/export.h"
#include "Qvt/makro/makro_player.h"

class QVT_MAKRO_API MakroCommandsPlayer final : public MacroPlayer {
 public:
  explicit MakroCommandsPlayer(QVTMakro& player) : player_(player) {}
  bool IsRunning() const override { return player_.IsRunning(); }
  bool IsPaused() const override { return player_.IsPaused(); }
  void Cancel() override { player_.Cancel(); }

 private:
  QVTMakro& player_;
};

// Lets the host's macro jobs open their files in the player.
QVT_MAKRO_API void ConnectMakroToJobs(QVTMakro& player, WindowJobHost& host);
