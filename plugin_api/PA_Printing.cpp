#include "PA_Printing.h"

#include "HostCall.h"

using namespace tkpa;

namespace {

HostCallBlock SessionCall(int32_t selector) {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(selector, block, ErrorRule::Cleared);
  return block;
}

// The print-record request inside a session of its own when none is open: settings in param1,
// page format in param2.
void* PrintRecord(bool settings) {
  HostCallBlock block;
  ClearBlock(block);
  const bool opened = PA_TryToOpenPrinterSession();
  const bool called = CallHost(eHS_PrintRecords, block, ErrorRule::HostError);
  if (opened) PA_ClosePrinterSession();
  // The session calls reset the error word; the request's answer wins.
  sErrorCode = called ? block.error : static_cast<int16_t>(eLE_NotInitialised);
  return ParamPointer<void>(settings ? block.param1 : block.param2);
}

}  // namespace

bool PA_OpenPrinterSession() { return SessionCall(eHS_OpenPrinterSession).param2 != 0; }
void PA_ClosePrinterSession() { SessionCall(eHS_ClosePrinterSession); }
bool PA_TryToOpenPrinterSession() {
  HostCallBlock block;
  ClearBlock(block);
  // Before initialisation nothing is opened (and the answer field would read 0).
  if (!CallHost(eHS_TryToOpenPrinterSession, block, ErrorRule::Cleared)) return false;
  return block.param1 == 0;
}

void* PA_GetCarbonPrintSettings() { return PrintRecord(true); }
void* PA_GetCarbonPageFormat() { return PrintRecord(false); }

void* PA_GetWindowsPRINTDLG() {
  sErrorCode = 0;
  return nullptr;
}
void* PA_GetWindowsPrintingDC() { return nullptr; }
