// What the form printing runs need of the program to make a job's form: the form folder,
// the form services (printers, parameter records, folders) and the user's preview
// setting. The program installs it once; tests install their own.
#pragma once

#include <string>

#include "Qvt/reports/print/qvt_form.h"
#include "Qvt/reports/runs/forms/export.h"

struct FormRunEnvironment {
  std::string formFolder;
  qvtprint::FormServices services;
  int preview = 0;  // the user record's "uspreview"
};

// Installs a copy (any thread; the runs copy it as they prepare).
REPORT_FORM_RUNS_API void SetFormRunEnvironment(const FormRunEnvironment& environment);
REPORT_FORM_RUNS_API FormRunEnvironment GetFormRunEnvironment();
