// The nine switches the runtime program keeps for the logged-on user (0 off, any other
// value on), with their start values; the user's record replaces them, the view commands
// and the settings dialog change them.
#pragma once

struct UserSettings {
  int preview = 1;             // "uspreview": forms go to the print preview
  int confirmExit = 1;         // "usconfirmexit": ask before the program ends
  int statusBar = 1;           // "usstatusbar"
  int toolBar = 1;             // "ustoolbar"
  int showHits = 0;            // "usshowhits": report windows show their hit count
  int viewNavi = 0;            // "usviewnavi": the navigation pane is open
  int naviFix = 0;             // "usnavifix": the navigation pane is docked on the right
  int saveSettings = 0;        // "ussavesettings": remember the user for the next start
  int confirmSpoolDelete = 0;  // "usconfirmspooldelete"
};
