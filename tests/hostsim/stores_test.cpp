// The string store and the picture table.
#include <gtest/gtest.h>

#include <vector>

#include "PictureTable.h"
#include "StringStore.h"
#include "win32/gdi32.h"

namespace {

using namespace hostsim;

constexpr int kModule = 2;

TEST(StringStore, ReplaceCopiesBeforeFreeingEvenFromItsOwnText) {
  StringStore store;
  PA_Unistring record = store.Create(u"hello world", kModule);
  const char16_t* old = record.text;
  record.reserved2 = 77;
  ASSERT_TRUE(store.Replace(record, old + 6, kModule));  // a text inside the old one
  EXPECT_EQ(store.Text(record), u"world");
  EXPECT_EQ(record.length, 5);
  EXPECT_EQ(record.reserved2, 77);  // the host keeps the module's word
  EXPECT_FALSE(store.IsLive(old));
  EXPECT_EQ(store.Owner(record.text), kModule);
}

TEST(StringStore, ReplaceOfAnEmptyRecordMakesTheCallersString) {
  StringStore store;
  PA_Unistring record{};
  ASSERT_TRUE(store.Replace(record, u"new", kModule));
  EXPECT_EQ(store.Text(record), u"new");
  EXPECT_EQ(store.Owner(record.text), kModule);
}

TEST(StringStore, DoubleFreeAndUseAfterFreeAreProblems) {
  StringStore store;
  PA_Unistring record = store.Create(u"x", kModule);
  EXPECT_TRUE(store.Dispose(record, kModule));
  EXPECT_FALSE(store.Dispose(record, kModule));
  EXPECT_FALSE(store.Replace(record, u"y", kModule));
  ASSERT_EQ(store.problems().size(), 2u);
  EXPECT_EQ(store.problems()[0].what, "double free of a string");
  EXPECT_EQ(store.problems()[1].what, "replace of a freed string");
  EXPECT_TRUE(store.Dispose(PA_Unistring{}, kModule));  // an empty record frees nothing
  EXPECT_EQ(store.Create(static_cast<const char16_t*>(nullptr), kModule).length, 0);
}

TEST(StringStore, LeaksNameTheText) {
  StringStore store;
  store.Create(u"kept", kModule);
  PA_Unistring given = store.Create(u"given", kModule);
  store.HandOver(given.text);
  store.Create(u"host's", kHostOwner);
  const auto leaks = store.Leaks();
  ASSERT_EQ(leaks.size(), 1u);
  EXPECT_EQ(leaks[0].description, "\"kept\"");
}

std::vector<unsigned char> Bytes(std::initializer_list<int> values) {
  std::vector<unsigned char> bytes;
  for (int v : values) bytes.push_back(static_cast<unsigned char>(v));
  return bytes;
}

TEST(PictureTable, RecognisesTheFourFormatsAndTheirSizes) {
  std::vector<unsigned char> png = Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                          'I', 'H', 'D', 'R', 0, 0, 1, 0, 0, 0, 0, 32});
  std::vector<unsigned char> bmp(54, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[18] = 7;
  bmp[22] = 0xFB;  // height -5 (rows top-down)
  bmp[23] = bmp[24] = bmp[25] = 0xFF;
  std::vector<unsigned char> bmpNoHeight = bmp;
  bmpNoHeight[22] = bmpNoHeight[23] = bmpNoHeight[24] = 0;
  bmpNoHeight[25] = 0x80;  // height INT32_MIN
  std::vector<unsigned char> gif = Bytes({'G', 'I', 'F', '8', '9', 'a', 10, 0, 20, 0});
  std::vector<unsigned char> jpeg = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0,
                                           0xFF, 0xC0, 0, 11, 8, 0, 48, 0, 64, 3});
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
    bool picture;
    PictureFormat format;
    int32_t width, height;
  } cases[] = {
      {"png", png, true, PictureFormat::PNG, 256, 32},
      {"bmp", bmp, true, PictureFormat::BMP, 7, 5},
      {"bmp of height INT32_MIN", bmpNoHeight, false, PictureFormat::Empty, 0, 0},
      {"gif", gif, true, PictureFormat::GIF, 10, 20},
      {"jpeg", jpeg, true, PictureFormat::JPEG, 64, 48},
      {"jpeg without frame", Bytes({0xFF, 0xD8, 0xFF}), true, PictureFormat::JPEG, 0, 0},
      {"text", Bytes({'h', 'e', 'l', 'l', 'o'}), false, PictureFormat::Empty, 0, 0},
      {"short png", Bytes({0x89, 'P', 'N', 'G'}), false, PictureFormat::Empty, 0, 0},
      {"GIF other version", Bytes({'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0}), false,
       PictureFormat::Empty, 0, 0},
  };
  for (const auto& c : cases) {
    PictureFormat format = PictureFormat::Empty;
    int32_t width = -1, height = -1;
    EXPECT_EQ(RecognisePicture(c.bytes.data(), c.bytes.size(), &format, &width, &height), c.picture)
        << c.name;
    if (!c.picture) continue;
    EXPECT_EQ(format, c.format) << c.name;
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
  }
}

// The GDI32 stand-in's enhanced metafiles are pictures the size of their frame in pixels; bytes
// that only start like one are not.
TEST(PictureTable, RecognisesEnhancedMetafilesByTheirFrame) {
  const RECT frame{0, 0, 2540 * 2, 2540};  // 2 x 1 inches at 96 dots per inch
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  std::vector<unsigned char> emf(GetEnhMetaFileBits(metafile, 0, nullptr));
  ASSERT_EQ(GetEnhMetaFileBits(metafile, static_cast<UINT>(emf.size()), emf.data()), emf.size());
  DeleteEnhMetaFile(metafile);
  PictureFormat format = PictureFormat::Empty;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(RecognisePicture(emf.data(), emf.size(), &format, &width, &height));
  EXPECT_EQ(format, PictureFormat::EMF);
  EXPECT_EQ(width, 192);
  EXPECT_EQ(height, 96);
  EXPECT_STREQ(PictureFormatName(format), "emf");
  const std::vector<unsigned char> cut(emf.begin(), emf.begin() + 60);  // inside the header record
  EXPECT_FALSE(RecognisePicture(cut.data(), cut.size(), &format, &width, &height));
}

TEST(PictureTable, CreateDuplicateDisposeAndLeaks) {
  PictureTable table;
  const auto gif = Bytes({'G', 'I', 'F', '8', '7', 'a', 2, 0, 3, 0});
  EXPECT_EQ(table.Create(reinterpret_cast<const unsigned char*>("nope"), 4, kModule), nullptr);
  HostPicture empty = table.Create(nullptr, 0, kModule);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(table.Find(empty)->format, PictureFormat::Empty);
  HostPicture picture = table.Create(gif.data(), gif.size(), kModule);
  HostPicture copy = table.Duplicate(picture, kModule, kModule);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, picture);
  EXPECT_EQ(table.Find(copy)->bytes, gif);
  EXPECT_TRUE(table.Dispose(picture, kModule));
  EXPECT_FALSE(table.Dispose(picture, kModule));
  EXPECT_EQ(table.Duplicate(picture, kModule, kModule), nullptr);
  ASSERT_EQ(table.problems().size(), 2u);
  EXPECT_EQ(table.problems()[0].what, "double free of a picture");
  EXPECT_EQ(table.problems()[1].what, "duplicate of a freed picture");
  table.HandOver(empty);
  const auto leaks = table.Leaks();
  ASSERT_EQ(leaks.size(), 1u);
  EXPECT_EQ(leaks[0].description, "gif 2x3");
}

}  // namespace
