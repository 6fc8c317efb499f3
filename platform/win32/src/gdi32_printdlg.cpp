// The default-printer query of the print dialog (COMDLG32 PrintDlgW with PD_RETURNDEFAULT): the
// simulated desktop has no printer unless a test installs one. The printer's device context has
// 600 dots per inch and a Letter page; what is drawn on it is recorded and never printed.
// Device-mode and device-names memory is handed out as the system does (zeroed blocks of their
// sizes, freed with GlobalFree), so that a caller that keeps it shows as a leak.
#include <cairo.h>

#include <cstdlib>

#include "gdi32_table.h"

namespace {

bool gHasPrinter = false;
constexpr int kPrinterDpi = 600;

}  // namespace

extern "C" BOOL WINAPI PrintDlgW(PRINTDLGW* record) {
  if (record == nullptr || record->lStructSize != sizeof(PRINTDLGW)) return FALSE;
  // Showing the dialog is not simulated: only the default-printer query answers.
  if ((record->Flags & PD_RETURNDEFAULT) == 0 || !gHasPrinter) return FALSE;
  constexpr size_t kDevModeBytes = 220;  // DEVMODEW without driver data
  constexpr size_t kDevNamesBytes = 8;   // DEVNAMES: four offsets
  record->hDevMode = std::calloc(1, kDevModeBytes);
  record->hDevNames = std::calloc(1, kDevNamesBytes);
  record->hDC = nullptr;
  if (record->Flags & PD_RETURNDC) {
    tkwin::detail::DeviceContext dc;
    dc.kind = tkwin::detail::DcKind::Printer;
    dc.dpi = kPrinterDpi;
    dc.width = kPrinterDpi * 17 / 2;  // 8.5 x 11 inches
    dc.height = kPrinterDpi * 11;
    cairo_rectangle_t page{0, 0, double(dc.width), double(dc.height)};
    dc.surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &page);
    record->hDC = tkwin::detail::AddDc(dc);
  }
  return TRUE;
}

void tkwin::SetDefaultPrinter(bool present) { gHasPrinter = present; }

extern "C" HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
  std::free(memory);
  return nullptr;
}
