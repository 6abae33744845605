// The lock of a table's current record, waited for in the lock-wait dialog while another
// station holds it: the mask's lock loop takes each lock through here.
#pragma once

class MaskApplication;
class QVTFile;

namespace masklock {

// The lock of the current record of table: 0 when it was taken at once, else the wait
// dialog's answer (mode: the dialog's kind). Without a window to wait in (no call-back
// of the application or main window, or no user interface) the lock stays refused: the
// refusal is shown and its result answered, as a wait the user gave up.
int LockOrWait(QVTFile& table, MaskApplication* application, int mode);

}  // namespace masklock
