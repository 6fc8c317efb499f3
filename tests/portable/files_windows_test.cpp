// The portable file functions on Windows, under Wine: a file replaced through a file made beside
// it keeps the attributes the user gave it, as on Linux it keeps its permissions.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "portable/Files.h"

namespace {

class PortableFilesOnWindows : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    folder_ = std::wstring(temp) + L"tk-portable-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  }
  void TearDown() override {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder_ + L"\\" + name;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder_.c_str());
  }

  static std::string Utf8(const std::wstring& wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, out.data(), bytes, nullptr, nullptr);
    out.resize(static_cast<size_t>(bytes - 1));
    return out;
  }

  static bool Write(std::FILE* file, const char* text) {
    const bool written = file != nullptr && std::fputs(text, file) >= 0;
    return file != nullptr && std::fclose(file) == 0 && written;
  }

  static std::string Read(const std::wstring& path) {
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) return "(none)";
    char buffer[64] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    return std::string(buffer, n);
  }

  std::wstring folder_;
};

TEST_F(PortableFilesOnWindows, FileBesideTakesTheTargetsAttributesAndIsRenamedOverIt) {
  const struct {
    const wchar_t* name;
    DWORD attributes;
  } kCases[] = {
      {L"hidden.xls", FILE_ATTRIBUTE_HIDDEN},
      {L"system.xls", FILE_ATTRIBUTE_SYSTEM},
      {L"hidden system.bmp", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Utf8(c.name));
    const std::wstring target = folder_ + L"\\" + c.name;
    ASSERT_TRUE(Write(_wfopen(target.c_str(), L"wb"), "old"));
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), c.attributes));
    ASSERT_EQ(GetFileAttributesW(target.c_str()) & c.attributes, c.attributes)
        << "the file system keeps no such attributes";
    ASSERT_TRUE(tkport::MayWriteFile(Utf8(target)));
    std::string beside;
    ASSERT_TRUE(Write(tkport::CreateFileBeside(Utf8(target), &beside), "new"));
    ASSERT_TRUE(tkport::RenameOver(beside, Utf8(target)));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(GetFileAttributesW(target.c_str()) & c.attributes, c.attributes)
        << "the replaced file lost its attributes";
  }
}

TEST_F(PortableFilesOnWindows, FileBesideANewTargetIsAPlainFile) {
  const std::wstring target = folder_ + L"\\new.xls";
  std::string beside;
  ASSERT_TRUE(Write(tkport::CreateFileBeside(Utf8(target), &beside), "new"));
  ASSERT_TRUE(tkport::RenameOver(beside, Utf8(target)));
  EXPECT_EQ(GetFileAttributesW(target.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u);
}

}  // namespace
