// The printer metafile of an area drawn into a picture asks the system for the default printer;
// the device-mode and device-names memory that the query hands out is freed each time. On Linux
// the GDI32 stand-in hands out the same memory, which LeakSanitizer reports when it is kept.
#include <gtest/gtest.h>

#include "core/RWAreaDrawing.h"
#include "win32/gdi32.h"

#ifdef _WIN32
#include <winspool.h>

#include <string>
#endif

namespace {

#ifdef _WIN32

constexpr const wchar_t* kTestPrinter = L"TK Test Printer";
constexpr const wchar_t* kTestDriver = L"Wine PostScript Driver";

// Whether the system has a default printer.
bool HasDefaultPrinter() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  return size > 0;
}

// Makes a default printer where the system has none (a Wine prefix has no printer): a printer of
// Wine's PostScript driver printing to a file. Answers whether it made one, which the test then
// removes again.
bool AddTestPrinter() {
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<wchar_t*>(kTestDriver);
  driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
  driver.pDataFile = const_cast<wchar_t*>(L"generic.ppd");
  driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
  AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver));  // may be there already
  PRINTER_INFO_2W printer{};
  printer.pPrinterName = const_cast<wchar_t*>(kTestPrinter);
  printer.pPortName = const_cast<wchar_t*>(L"FILE:");
  printer.pDriverName = const_cast<wchar_t*>(kTestDriver);
  printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
  printer.pDatatype = const_cast<wchar_t*>(L"RAW");
  printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
  if (added == nullptr && GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) return false;
  if (added != nullptr) ClosePrinter(added);
  return SetDefaultPrinterW(kTestPrinter) != 0 && HasDefaultPrinter();
}

void RemoveTestPrinter() {
  HANDLE printer = nullptr;
  if (OpenPrinterW(const_cast<wchar_t*>(kTestPrinter), &printer, nullptr) && printer != nullptr) {
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
}

// The blocks in use on the process heap, where the system's movable memory lives.
size_t BusyHeapBlocks() {
  HANDLE heap = GetProcessHeap();
  size_t busy = 0;
  PROCESS_HEAP_ENTRY entry{};
  HeapLock(heap);
  while (HeapWalk(heap, &entry))
    if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) ++busy;
  HeapUnlock(heap);
  return busy;
}

class PrinterMetafile : public testing::Test {
 protected:
  void SetUp() override {
    if (HasDefaultPrinter()) return;
    added_ = AddTestPrinter();
    if (!added_) GTEST_SKIP() << "the system has no default printer and none could be added";
  }
  void TearDown() override {
    if (added_) RemoveTestPrinter();
  }

  bool added_ = false;
};

// One metafile device context made and given back, as an area drawn into a picture does.
void MakeAndDropMetafile() {
  HDC dc = CreatePrinterMetafileDC(RWRect{0, 0, 72, 144});
  ASSERT_NE(dc, nullptr);
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

TEST_F(PrinterMetafile, EachMetafileFreesThePrintersMemory) {
  for (int i = 0; i < 3; ++i) MakeAndDropMetafile();  // the system's own caches settle
  const size_t before = BusyHeapBlocks();
  constexpr size_t kMetafiles = 20;
  for (size_t i = 0; i < kMetafiles; ++i) MakeAndDropMetafile();
  // Kept memory stays as two blocks (device mode and device names) per metafile.
  EXPECT_LT(BusyHeapBlocks(), before + kMetafiles) << "the default printer's memory is kept";
}

#else

TEST(PrinterMetafile, EachMetafileFreesThePrintersMemory) {
  tkwin::SetDefaultPrinter(true);
  for (int i = 0; i < 3; ++i) {
    HDC dc = CreatePrinterMetafileDC(RWRect{0, 0, 72, 144});
    ASSERT_NE(dc, nullptr);
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  }
  tkwin::SetDefaultPrinter(false);
}

#endif

}  // namespace
