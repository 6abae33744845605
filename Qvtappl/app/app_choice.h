// AppChoice: what choosing and opening an application needs of one entry of the
// application list: the line a chooser shows, the application's name and file, and the
// shortcut that selects it. The application list hands its entries over in this form;
// the chooser (ui/app_chooser.h) and the runtime's table of applications keep them.
// Texts are 1252 bytes.
#pragma once

#include <string>

struct AppChoice {
  std::string display_name;  // the list line
  std::string app_name;      // the application's name
  std::string file_name;     // application name + ".DB"
  int shortcut = 0;          // shortcut id, 0 for none
};
