// Demonstration on Windows (run under Wine): the month of MonthDemo.cpp through the Windows
// module Vintrel.TKX, loaded by the host simulator as the host loads it. The area is made in a
// window of the host, bound to the same host arrays and set by the calendar's routines as host
// code sets it, then drawn by update events onto the window's device context; the window's
// pixels are copied into a GDI+ bitmap and saved as calendar-month.png by GDI+'s PNG encoder.
// The module reads the machine's clock: the displayed month is set by routine 27, and today
// (the Linux demo's pinned 15 April) is highlighted only when the machine's date is in it.
// Usage: WindowsMonthDemo <out folder>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "AreaModel.h"
#include "Host.h"
#include "LanguageModel.h"
#include "MonthDemoData.h"
#include "ResourceModel.h"
#include "RoutineCall.h"
#include "gdiplus/gdiplus_flat.h"

// After the simulator's headers: <objbase.h> defines interface as a macro.
#include <objbase.h>

namespace {

int64_t HandleValue(const void* handle) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)); }

std::wstring Wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
  return wide;
}

// GDI+'s encoder of the MIME type, or false when it has none.
bool FindEncoder(const wchar_t* mimeType, CLSID& encoder) {
  UINT count = 0;
  UINT size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
  std::vector<unsigned char> storage(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
  if (GdipGetImageEncoders(count, size, codecs) != Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(codecs[i].MimeType) == mimeType) {
      encoder = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// A new 32-bit ARGB bitmap of width x height after draw (given a graphics of the bitmap).
template <typename Draw>
GpBitmap* BitmapOf(int width, int height, Draw draw) {
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Ok) return nullptr;
  GpGraphics* graphics = nullptr;
  if (GdipGetImageGraphicsContext(bitmap, &graphics) == Ok) {
    draw(graphics);
    GdipDeleteGraphics(graphics);
  }
  return bitmap;
}

// The icon's PNG bytes, through a stream in memory.
std::vector<uint8_t> IconPng(const CLSID& png) {
  std::vector<uint8_t> bytes;
  GpBitmap* bitmap = BitmapOf(32, 32, month_demo::DrawIcon);
  IStream* stream = nullptr;
  if (bitmap != nullptr && CreateStreamOnHGlobal(nullptr, TRUE, &stream) == S_OK) {
    HGLOBAL memory = nullptr;
    if (GdipSaveImageToStream(bitmap, stream, &png, nullptr) == Ok && GetHGlobalFromStream(stream, &memory) == S_OK) {
      STATSTG status{};
      stream->Stat(&status, STATFLAG_NONAME);
      const auto* data = static_cast<const uint8_t*>(GlobalLock(memory));
      if (data != nullptr) bytes.assign(data, data + status.cbSize.QuadPart);
      GlobalUnlock(memory);
    }
    stream->Release();
  }
  if (bitmap != nullptr) GdipDisposeImage(bitmap);
  if (bytes.empty()) throw std::runtime_error("cannot encode the icon");
  return bytes;
}

// The window's pixels, copied from its device context into a bitmap, saved as a PNG file.
void SaveWindow(HWND window, const CLSID& png, const std::string& path) {
  GpBitmap* bitmap = BitmapOf(month_demo::kWidth, month_demo::kHeight, [&](GpGraphics* graphics) {
    HDC copy = nullptr;
    if (GdipGetDC(graphics, &copy) != Ok) return;
    HDC source = GetDC(window);
    BitBlt(copy, 0, 0, month_demo::kWidth, month_demo::kHeight, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    GdipReleaseDC(graphics, copy);
  });
  const GpStatus saved = bitmap != nullptr
                             ? GdipSaveImageToFile(bitmap, Wide(path).c_str(), &png, nullptr)
                             : GenericError;
  if (bitmap != nullptr) GdipDisposeImage(bitmap);
  if (saved != Ok) throw std::runtime_error("cannot write " + path);
}

void DrawMonth(const std::string& folder) {
  CLSID png{};
  if (!FindEncoder(L"image/png", png)) throw std::runtime_error("GDI+ has no PNG encoder");
  hostsim::Host host;
  auto& areas = host.AddModel<hostsim::AreaModel>();
  host.AddModel<hostsim::ResourceModel>().AddResource(hostsim::ResourceModel::kDatabaseFilePath,
                                                      FourCharCode("PICT"), month_demo::kIconResource,
                                                      IconPng(png));
  hostsim::Module& module = host.Load(VINTREL_MODULE);
  for (const char16_t* statement : month_demo::kStatements)
    host.FindModel<hostsim::LanguageModel>()->runtime().Execute(statement);

  hostsim::PluginArea& area =
      areas.AddArea(module, 1, u"vCalendar", u"oCalendar", {0, 0, month_demo::kHeight, month_demo::kWidth});
  area.Send(16);
  // The form's window is on screen, as the host's is when it draws: a hidden window's device
  // context has nothing visible to draw into.
  ShowWindow(area.window(), SW_SHOWNOACTIVATE);
  const auto reference = static_cast<int32_t>(area.reference());
  if (reference == 0) throw std::runtime_error("the module made no calendar area");
  const month_demo::RunRoutine run = [&](int32_t routine, hostsim::RoutineCall& call) { module.Call(routine, call); };
  // The update event of a 5120 host: the area draws onto the device context in the value field.
  auto update = [&] {
    hostsim::AreaEventInput input;
    input.value = HandleValue(area.deviceContext());
    area.Send(6, input);
  };
  month_demo::ConfigureMonth(host, reference, run);
  update();  // binds the arrays and builds the grid
  month_demo::SelectDay(host, reference, run);
  update();

  const std::string path = folder + "/calendar-month.png";
  SaveWindow(area.window(), png, path);
  area.Send(17);
  std::printf("calendar month view through the Windows module: %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out folder>\n", argv[0]);
    return 2;
  }
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Ok) return 1;
  int status = 0;
  try {
    DrawMonth(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 1;
  }
  Gdiplus::GdiplusShutdown(token);
  return status;
}
