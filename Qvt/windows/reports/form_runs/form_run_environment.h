// What the form printing runs need of the program to make a job's form: the form folder,
// the form services (printers, parameter records, folders) and the user's preview
// setting. The program installs it once; tests install their own.
#pragma once

#include <functional>
#include <string>

#include "Qvt/print/qvt_form.h"
#include "Qvt/windows/reports/form_runs/export.h"

class QVTBaseApp;

struct FormRunEnvironment {
  std::string formFolder;
  qvtprint::FormServices services;
  // The user's preview setting as it is now ("uspreview", also toggled by "Ansicht");
  // empty: no preview.
  std::function<int()> preview;
  // Sets the script variable "TempString" of the application's own mask document (none:
  // the application has no such document).
  std::function<void(QVTBaseApp&, const std::string&)> setAppTempString;
};

// Installs a copy (any thread; the runs copy it as they prepare).
REPORT_FORM_RUNS_API void SetFormRunEnvironment(const FormRunEnvironment& environment);
REPORT_FORM_RUNS_API FormRunEnvironment GetFormRunEnvironment();
