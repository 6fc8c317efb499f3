// The host's printer session and the platform's print records. Cleared rule unless marked.
#pragma once

#include <cstdint>

bool PA_OpenPrinterSession();       // true when the host answers non-zero in param2
void PA_ClosePrinterSession();
bool PA_TryToOpenPrinterSession();  // true when the host answers 0 in param1
// Host error. Each opens a printer session for the call when it can, and closes only a session
// it opened itself; the error word holds the host's answer to the print-record request.
void* PA_GetCarbonPrintSettings();
void* PA_GetCarbonPageFormat();
// Windows records: this build has none (no host call, null). PRINTDLG clears the error word,
// the printing DC leaves it as it was.
void* PA_GetWindowsPRINTDLG();
void* PA_GetWindowsPrintingDC();
