// CQVTApp: the runtime program's application object without its windows: the client
// firm, the logged-on user and how it was determined (hand-over, remembered user or
// logon), the user's settings from the record and the machine, the configuration read at
// start-up and the ten shortcut texts. The window program makes one and installs its
// ShellServices; the registry of reference-counted objects is ObjectRegistry.
//
// Identity: a hand-over comes only from the program that started this one, through a
// channel no other account can write (hand_over.h); the remembered user in the profile
// ("Q.V.T.-Software", platform/profile.h) is believed only for the account that
// remembered it and only while the profile is that account's alone. Rights, name and
// number always come from the user's record, never from a hand-over or the profile. A client firm id becomes a folder name and is accepted only as a plain name
// under the main folder.
//
// Threads: the GUI thread only.
#pragma once

#include <string_view>

#include <cstdint>
#include <string>

#include "Qvt/export.h"
#include "Qvt/hand_over.h"
#include "Qvt/shortcut_file.h"
#include "Qvt/user_settings.h"
#include "Qvt/window_list.h"
#include "Qvtappl/tools/tools_string.h"
#include "platform/files/profile.h"

class ShellServices;

// The registry key of the program's profile and the sections it uses.
inline constexpr const char* kProfileKey = "Q.V.T.-Software";
inline constexpr const char* kSectionTemporary = "Temporary";
inline constexpr const char* kSectionUser = "User";
inline constexpr const char* kSectionMachine = "thisMachine";

// The value of section "User" naming the account (effective user id) that remembered
// the user.
inline constexpr const char* kRememberedAccountValue = "Konto";
// The longest client firm id: the width of the program global "__mandant".
inline constexpr std::size_t kMandantIdLimit = 40;
// The rights string of nobody (a cancelled logon, a user table without "uslevel").
inline constexpr const char* kNoRights = "0000000000";

// True for a client firm id that names a folder directly under the main folder: not
// empty, at most kMandantIdLimit bytes, no "\", "/" or ":", not "." or "..", no control
// characters.
QVT_SHELL_API bool IsPlainMandantId(const CString& id);
// The longest client firm given as a full path.
inline constexpr std::size_t kMandantPathLimit = 260;
// True for a client firm given as a full path to its folder: a leading "\" or "/" or a
// drive letter with ":", at most kMandantPathLimit bytes, no control characters. Such a
// firm is taken for local tables only: a table server finds its tables below its own
// root, which a path of this computer does not name.
QVT_SHELL_API bool IsMandantPath(const CString& id);
// A client firm id the program takes from "/M:", the logon, a hand-over or the profile:
// a plain id or a full path.
QVT_SHELL_API bool IsUsableMandantId(const CString& id);

// The longest firm name taken from "MANDANT.TXT".
inline constexpr std::size_t kMandantNameLimit = 255;
// The firm's name from the text of its "MANDANT.TXT": the first line (ended by CR or LF),
// at most kMandantNameLimit bytes.
QVT_SHELL_API CString MandantNameOf(std::string_view text);

class QVT_SHELL_API CQVTApp {
 public:
  CQVTApp();
  CQVTApp(const CQVTApp&) = delete;
  CQVTApp& operator=(const CQVTApp&) = delete;

  // The window program's services (null: none); they must outlive their use.
  void SetServices(ShellServices* services) { services_ = services; }
  ShellServices* Services() const { return services_; }

  // Configuration, from the main folder (QVTMainPath), never the current folder:
  // "QVTCONF" (database keys, then run-time keys) and the "[RUNTIME]" of "VERSION.MPJ".
  void ReadConfiguration();

  // The user at start-up: a hand-over whose user's record can be applied in its client
  // firm (an offered hand-over that is refused leads to the logon dialog); else a
  // remembered user of this account whose record can be applied and
  // keeps "ussavesettings" on (a remembered user with it off is forgotten); else the
  // logon dialog. True when a user was accepted or the logon ended with OK; false when it
  // was cancelled, and then the rights string is "0000000000".
  bool DetermineUser();

  // The hand-over of the starting program (hand_over.h): the user id when one came
  // through a channel of this account (its client firm id and name and the working date
  // then become current), else empty. It is taken once.
  CString ReadHandOver();
  // The current user, client firm and working date in a channel for the program to be
  // started; not valid when it cannot be made.
  [[nodiscard]] HandOverChannel WriteHandOver() const;
  // The remembered user of section "User" when it was remembered by this account
  // (kRememberedAccountValue) and the profile file and its folder are this account's,
  // no links and writable by nobody else (its client firm id and name then become
  // current), else empty.
  CString ReadRememberedUser();
  [[nodiscard]] bool SaveRememberedUser();
  [[nodiscard]] bool ForgetRememberedUser();

  // Makes the client firm current: a one-character id is the folder "Mandant" + id of
  // the main folder, a longer one the folder of that name. A folder that is missing or
  // an id that is no plain name: the box "<name> ist nicht angelegt !" and false. Else
  // the data paths follow the folder, the id becomes current, and the first line of its
  // "MANDANT.TXT" the name: false without a message when that file cannot be read.
  bool SelectMandant(const CString& mandant);

  // Reads the user's record: 0 when it was read and applied (the nine settings, identity
  // and rights, the personal program globals; the main window is told 4105), else the
  // read result (1 when there is no user table) and nothing changed.
  int ApplyUserRecord(const CString& userId);
  // The capacity of the closed-mask cache from "MaxTableCache" of "thisMachine" (the
  // current capacity as default; clamped to 0-100).
  void ApplyMachineSettings();

  // Shortcut texts: the user's "SHORTKEY.TXT" read once (errors leave the texts and try
  // again next time), written at every store ("Tastaturkürzel können nicht abgespeichert
  // werden" when that fails), and pasted or stored by slot 0-9 over the clipboard.
  void LoadShortcutTexts();
  void SaveShortcutTexts();
  void OnPasteShortcut(int slot);
  void OnStoreShortcut(int slot);

  const CString& MandantId() const { return mandant_; }
  // The client firm id of the command line ("/M:"), before the user is determined; it
  // becomes current with SelectMandant.
  void SetMandantId(const CString& mandant) { mandant_ = mandant; }
  const CString& MandantName() const { return mandantName_; }
  // The full user id (UserID keeps only its first three characters).
  const CString& UserId() const { return userId_; }
  UserSettings& Settings() { return settings_; }
  const ShortcutTexts& Shortcuts() const { return shortcuts_; }
  bool ShortcutsLoaded() const { return shortcutsLoaded_; }
  const platform::Profile& Profile() const { return profile_; }

  // ---- open windows (qvt_app_windows.cpp) ----
  // A window activated (put in front of the list) or closed (taken out); both rebuild
  // the "&Fenster" menu. Any thread may change the list; the menu is the GUI thread's.
  void AddWindow(ShellWindow* window);
  void RemoveWindow(ShellWindow* window);
  // Hands the services the "&Fenster" items of the list as it is now.
  void RebuildWindowMenu();
  // Commands 1000-1099: raises the n-th visible, enabled window; false when there is none.
  bool OnWindowCommand(int command);
  const WindowList& Windows() const { return windows_; }
  // Closing everything: see close_all.h. A refusal shows its text as a warning.
  int CloseAllWindows();
  bool CloseAllApplications();
  // The services' message pump; false when the program is quitting or there is none.
  bool PumpWaitingMessages();

  // The default printer of the print system: true with its name, false (name empty) when
  // there is none or no services.
  bool GetDefaultPrinter(CString& name) const;

 private:
  // Sets the user's identity buffers, each cut to its width; empty rights become none.
  void SetIdentity(const CString& userId, const CString& name, const CString& number,
                   const CString& levels);
  // Takes the client firm of a hand-over or remembered user when it is a plain name.
  void TakeProfileMandant(const std::string& id, const std::string& name);
  // The logon dialog of DetermineUser.
  bool RunLogon();

  platform::Profile profile_{kProfileKey};
  ShellServices* services_ = nullptr;
  CString mandant_ = "0";
  CString mandantName_;
  CString userId_;
  UserSettings settings_;
  ShortcutTexts shortcuts_;
  bool shortcutsLoaded_ = false;
  WindowList windows_;
};
