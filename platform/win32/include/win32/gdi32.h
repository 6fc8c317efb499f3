// GDI32 stand-in: device contexts, bitmaps, enhanced metafiles and device capabilities, plus the
// few USER32 and COMDLG32 calls that work on them (window device contexts, system colours, the
// default-printer query). Device contexts, bitmaps, metafiles and windows are small integers in
// handle tables. Pixels live in Cairo surfaces; bitmaps and the screen are 96 dots per inch.
#pragma once

#include <cstddef>

#include "win32/win32_types.h"

// GetDeviceCaps indexes.
constexpr int HORZSIZE = 4;     // width in millimetres
constexpr int VERTSIZE = 6;     // height in millimetres
constexpr int HORZRES = 8;      // width in pixels
constexpr int VERTRES = 10;     // height in pixels
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;  // pixels per logical inch
constexpr int LOGPIXELSY = 90;

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_ANISOTROPIC = 8;

// Raster operations understood by BitBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// System colour indexes (GetSysColor).
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_GRAYTEXT = 17;

// PrintDlgW flags.
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;

#pragma pack(push, 8)
// The print dialog record; lStructSize must be 120.
struct PRINTDLGW {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  void* lpfnPrintHook;
  void* lpfnSetupHook;
  LPCWSTR lpPrintTemplateName;
  LPCWSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
#pragma pack(pop)
static_assert(sizeof(PRINTDLGW) == 120, "PRINTDLGW is 120 bytes on x64");
static_assert(offsetof(PRINTDLGW, hDC) == 32 && offsetof(PRINTDLGW, Flags) == 40, "PRINTDLGW layout");

extern "C" {

// Device contexts.
HDC WINAPI CreateCompatibleDC(HDC reference);
BOOL WINAPI DeleteDC(HDC dc);
int WINAPI SaveDC(HDC dc);
BOOL WINAPI RestoreDC(HDC dc, int savedIndex);
int WINAPI GetDeviceCaps(HDC dc, int index);
UINT WINAPI SetTextAlign(HDC dc, UINT align);
int WINAPI SetMapMode(HDC dc, int mode);
int WINAPI GetMapMode(HDC dc);
BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);
BOOL WINAPI SetViewportExtEx(HDC dc, int x, int y, SIZE* previous);

// Bitmaps and pixels.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   DWORD rop);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);

// Enhanced metafiles.
HDC WINAPI CreateEnhMetaFileA(HDC reference, LPCSTR fileName, const RECT* frame, LPCSTR description);
HENHMETAFILE WINAPI CloseEnhMetaFile(HDC dc);
BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE metafile);
UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* data);
HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT size, const BYTE* data);
BOOL WINAPI PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* bounds);

// USER32: window device contexts, system colours, rectangles.
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
HWND WINAPI GetDesktopWindow();
BOOL WINAPI GetClientRect(HWND window, RECT* rect);
DWORD WINAPI GetSysColor(int index);
BOOL WINAPI SetSysColors(int count, const INT* indexes, const COLORREF* colours);
BOOL WINAPI SetRect(RECT* rect, int left, int top, int right, int bottom);

// COMDLG32: only the default-printer query without a dialog (PD_RETURNDEFAULT). Like the system,
// it hands out the printer's device-mode and device-names memory, which the caller frees with
// GlobalFree.
BOOL WINAPI PrintDlgW(PRINTDLGW* record);

// KERNEL32: frees memory that PrintDlgW handed out; answers null, as the system does once freed.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);

}  // extern "C"

// Control of the stand-in for tests and the host simulator.
namespace tkwin {

// A top-level or child window of the given client size with its own pixels (ARGB, cleared to
// transparent black). The desktop window exists from the start (1920 x 1080).
HWND CreateTestWindow(int width, int height, HWND parent = nullptr);
bool DestroyTestWindow(HWND window);

// Whether PrintDlgW finds a default printer (none at start). The printer's device context has
// 600 dots per inch and a Letter page.
void SetDefaultPrinter(bool present);

// Live device contexts, bitmaps and metafiles, for leak checks.
int LiveGdiObjectCount();

}  // namespace tkwin
