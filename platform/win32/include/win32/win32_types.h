// Base types of the Win32 stand-in: integer widths as the platform fixes them on x64, UTF-16
// text as char16_t (wchar_t is 32 bits here), and handles as opaque pointer types whose values
// are small integers from the stand-in's handle tables.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using UINT16 = std::uint16_t;
using UINT32 = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::int32_t;
using LANGID = std::uint16_t;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using LPARAM = std::intptr_t;
using WPARAM = std::uintptr_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using WCHAR = char16_t;
using LPCWSTR = const char16_t*;
using LPWSTR = char16_t*;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using HANDLE = void*;
using HGDIOBJ = void*;
using HGLOBAL = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define TK_WIN32_DECLARE_HANDLE(name) \
  struct name##__;                    \
  using name = name##__*
TK_WIN32_DECLARE_HANDLE(HWND);
TK_WIN32_DECLARE_HANDLE(HDC);
TK_WIN32_DECLARE_HANDLE(HBITMAP);
TK_WIN32_DECLARE_HANDLE(HENHMETAFILE);
TK_WIN32_DECLARE_HANDLE(HINSTANCE);
#undef TK_WIN32_DECLARE_HANDLE

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using CLSID = GUID;

// Win32 entry points use the C calling convention of the platform ABI here.
#define WINAPI
