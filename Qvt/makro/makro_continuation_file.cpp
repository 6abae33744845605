// QVTMakro::Save and QVTMakro::Restore: the continuation file on disk and its name in the
// settings.
#include <QDir>
#include <QSettings>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "Qvt/makro/makro_continuation.h"
#include "Qvt/makro/makro_player.h"
#include "platform/files/native_name.h"

namespace {

constexpr const char* kLastMacKey = "Temp/LastMac";
constexpr const char* kContinuationSuffix = ".$MC";
// No continuation of a person's macro comes near this; a larger file is no such file.
constexpr std::streamsize kMaxContinuation = 16 << 20;

std::string ContinuationFolder() { return QDir::tempPath().toStdString() + "/"; }

// The settings file may have been edited: only a file this player could have made (in the
// temporary folder, named "qvtmakro*.$MC", no folder below) is read and deleted.
bool IsOurContinuationFile(const std::string& name) {
  const std::string folder = ContinuationFolder() + "qvtmakro";
  const std::string suffix = kContinuationSuffix;
  return name.size() > folder.size() + suffix.size() && name.compare(0, folder.size(), folder) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
         name.find('/', folder.size()) == std::string::npos &&
         name.find("..") == std::string::npos;
}

}  // namespace

void QVTMakro::SetSettingsFile(std::string iniPath) { settingsFile_ = std::move(iniPath); }

std::string QVTMakro::Save() {
  Pause();
  std::vector<MakroMessage> steps;
  while (std::unique_ptr<MakroMessage> step = TakeHead()) {
    if (step->kind != kMakroEmpty) steps.push_back(std::move(*step));
  }
  if (steps.empty()) return {};
  std::string name = ContinuationFolder() + "qvtmakroXXXXXX" + kContinuationSuffix;
  // Made exclusively with a fresh name, so no file of someone else is overwritten.
  std::FILE* file = platform::OpenNewNativeFile(&name, 4);
  if (file == nullptr) return "Makro-Fortsetzung kann nicht angelegt werden";
  const std::string bytes = EncodeMakroContinuation(steps);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::remove(name.c_str());
    return "Makro-Fortsetzung kann nicht geschrieben werden";
  }
  QSettings settings(QString::fromStdString(settingsFile_), QSettings::IniFormat);
  settings.setValue(kLastMacKey, QString::fromStdString(name));
  settings.sync();
  return {};
}

std::string QVTMakro::Restore() {
  QSettings settings(QString::fromStdString(settingsFile_), QSettings::IniFormat);
  const std::string name = settings.value(kLastMacKey).toString().toStdString();
  settings.remove(kLastMacKey);
  settings.sync();
  if (name.empty()) return {};
  if (!IsOurContinuationFile(name)) return "Makro-Fortsetzung \"" + name + "\" wird nicht gelesen";
  std::ifstream in(name, std::ios::binary);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(kMaxContinuation) + 1, '\0');
  in.read(bytes.data(), kMaxContinuation + 1);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  in.close();
  std::remove(name.c_str());
  std::optional<std::vector<MakroMessage>> steps;
  if (bytes.size() <= static_cast<std::size_t>(kMaxContinuation)) steps = DecodeMakroContinuation(bytes);
  if (!steps) return "Makro-Fortsetzung \"" + name + "\" ist besch\xE4" "digt";
  {
    const std::lock_guard<std::mutex> guard(lock_);
    for (MakroMessage& step : *steps) queue_.push_back(std::make_unique<MakroMessage>(std::move(step)));
  }
  Go();
  return {};
}
