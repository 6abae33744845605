// The program's printer set-up ("Drucker&einrichtung..."): the printer that forms on the
// default printer ("Voreinstellung") print on, or a PDF file they write instead, chosen
// in the print system's dialog. Until the user chooses, the print system's default
// printer serves. The choice holds for the program's run.
//
// Threads: the dialog on the GUI thread; the choice is read from any thread that prints.
#pragma once

#include <string>

#include "Qvt/program/export.h"

class QWidget;

struct PrinterChoice {
  std::string printer;  // the print system's name (1252); empty: its default printer
  std::string pdfFile;  // a PDF file instead of a printer (1252); empty: none
};

QVT_PROGRAM_API PrinterChoice ChosenPrinter();
QVT_PROGRAM_API void SetChosenPrinter(const PrinterChoice& choice);

// Shows the dialog "Druckereinrichtung" over the current choice; keeps what the user
// chose unless cancelled. True when the user confirmed.
QVT_PROGRAM_API bool RunPrintSetup(QWidget* parent);
