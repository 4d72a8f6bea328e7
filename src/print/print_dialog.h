// File > Print: the print dialog's printer list, scale field and port
// choice, and the initialiser that wires printing into the shell.
#pragma once

namespace kst::print {

// Opens the print dialog with the current settings.
void open_print_dialog();
// " PRINT ": reads scale and port, checks the page fit and prints, or
// leaves the dialog open with the fitting scale in its field.
void print_dialog_go();

// Installs the print command, the dialog handler, the printer list and the
// default scale "100", and registers the reset.
void init_printing();
// Every global of the printing module back to its start state.
void reset_printing();

}  // namespace kst::print
