// Off-screen areas and pictures of areas through the loaded module: routine 3 makes areas no form
// holds, routine 55 deletes only those, and routine 57 answers a picture of an off-screen or form
// area whose pixels are those the area's update draws.
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "LanguageModel.h"
#include "VintrelOnHost.h"
#include "routine_reports.h"
#include "win32/gdi32.h"
#include "win32/gdi32_surface.h"

namespace {

int64_t HandleValue(const void* handle) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)); }

// Pixels composited over white, as 0xRRGGBB, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
};

// The rectangle (x, y, width, height) of what a device context draws on.
Pixels ReadPixels(HDC dc, int x, int y, int width, int height) {
  Pixels out;
  tkwin::DcTarget target;
  if (!tkwin::GetDcTarget(dc, target) || target.surface == nullptr) return out;
  cairo_surface_flush(target.surface);
  const unsigned char* data = cairo_image_surface_get_data(target.surface);
  const int stride = cairo_image_surface_get_stride(target.surface);
  out.width = width;
  out.height = height;
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      uint32_t argb = 0;
      if (row >= 0 && column >= 0 && row < target.height && column < target.width)
        argb = *reinterpret_cast<const uint32_t*>(data + row * stride + column * 4);
      const uint32_t white = 255 - (argb >> 24);  // premultiplied: over white adds the rest
      uint32_t rgb = 0;
      for (int shift : {16, 8, 0}) rgb |= (((argb >> shift) & 0xFF) + white) << shift;
      out.rgb.push_back(rgb);
    }
  }
  return out;
}

// The picture's enhanced metafile played at its size into a bitmap.
Pixels PlayPicture(const std::vector<unsigned char>& bytes, int width, int height) {
  Pixels out;
  HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  if (metafile == nullptr) return out;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT bounds{0, 0, width, height};
  PlayEnhMetaFile(dc, metafile, &bounds);
  out = ReadPixels(dc, 0, 0, width, height);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteEnhMetaFile(metafile);
  return out;
}

// Whether two renderings agree: every pixel within a small distance per channel, allowing for
// edges smoothed differently by the two paths. A rendering that was scaled on its way (drawn
// larger, played smaller) blurs thin strokes: it is compared by the average of each square of
// block by block pixels instead.
::testing::AssertionResult Match(const Pixels& a, const Pixels& b, int block = 1) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size() || a.rgb.empty())
    return ::testing::AssertionFailure() << "sizes differ or nothing was read";
  auto average = [block](const Pixels& p, int x0, int y0, int shift) {
    int sum = 0;
    for (int y = y0; y < y0 + block; ++y)
      for (int x = x0; x < x0 + block; ++x) sum += int((p.rgb[size_t(y) * p.width + x] >> shift) & 0xFF);
    return sum / (block * block);
  };
  size_t far = 0;
  size_t squares = 0;
  for (int y = 0; y + block <= a.height; y += block) {
    for (int x = 0; x + block <= a.width; x += block) {
      ++squares;
      for (int shift : {16, 8, 0}) {
        if (std::abs(average(a, x, y, shift) - average(b, x, y, shift)) > 40) {
          ++far;
          break;
        }
      }
    }
  }
  if (far * 100 > squares) return ::testing::AssertionFailure() << far << " of " << squares << " squares differ";
  return ::testing::AssertionSuccess();
}

class OffscreenAreas : public VintrelOnHost {
 protected:
  void SetUp() override {
    VintrelOnHost::SetUp();
    Load();
  }
  void TearDown() override {
    if (window != nullptr) tkwin::DestroyTestWindow(window);
    VintrelOnHost::TearDown();
  }

  int64_t NewOffscreen(int16_t width, int16_t height) {
    hostsim::RoutineCall call(host);
    call.AddText(u"vOffscreen");
    call.AddShort(width);
    call.AddShort(height);
    call.PresetSlot(-1);
    module_->Call(3, call);
    return call.Slot();
  }
  // Routine 57's answer, copied out before the host frees the picture with the call.
  struct Picture {
    bool made = false;
    hostsim::PictureInfo info;
  };
  Picture PictureOf(int32_t id) {
    hostsim::RoutineCall call(host);
    call.AddLong(id);
    call.ExpectResult(hostsim::ResultType::Picture);
    module_->Call(57, call);
    Picture picture;
    if (const hostsim::PictureInfo* info = host.pictures().Find(call.ResultPicture())) {
      picture.made = true;
      picture.info = *info;
    }
    return picture;
  }
  // A form area in its own window, drawn by an update event.
  hostsim::PluginArea& DrawnFormArea(PA_AreaRect rect) {
    window = tkwin::CreateTestWindow(400, 300);
    hostsim::PluginArea& area = AddArea(rect);
    area.PlaceInWindow(window);
    area.Send(16);
    hostsim::AreaEventInput update;
    update.value = HandleValue(area.deviceContext());
    area.Send(6, update);
    return area;
  }

  HWND window = nullptr;
};

TEST_F(OffscreenAreas, IdsFollowOneAnotherAndEmptySizesAreRefused) {
  const int64_t first = NewOffscreen(300, 200);
  EXPECT_GT(first, 0);
  EXPECT_EQ(NewOffscreen(300, 200), first + 1);
  for (const auto& [width, height] : {std::pair<int16_t, int16_t>{0, 100}, {100, 0}, {-5, 100}, {100, -1}})
    EXPECT_EQ(NewOffscreen(width, height), 0) << width << " x " << height;
  EXPECT_EQ(NewOffscreen(10, 10), first + 2);  // the refused ones made nothing
  EXPECT_TRUE(Clean());
}

TEST_F(OffscreenAreas, OnlyOffscreenAreasAreDeleted) {
  RoutineReports reports(host);
  hostsim::PluginArea& formArea = DrawnFormArea({0, 0, 100, 100});
  const auto offscreen = static_cast<int32_t>(NewOffscreen(100, 100));
  for (int32_t id : {static_cast<int32_t>(formArea.reference()), offscreen}) {
    hostsim::RoutineCall call(host);
    call.AddLong(id);
    module_->Call(55, call);
    EXPECT_EQ(call.LongAt(1), id == offscreen ? 0 : id);
  }
  host.journal().Clear();
  EXPECT_FALSE(PictureOf(offscreen).made);
  EXPECT_EQ(reports.Codes(), std::vector<int>{3});  // the off-screen area is gone
  EXPECT_TRUE(PictureOf(static_cast<int32_t>(formArea.reference())).made);
  EXPECT_TRUE(Clean());
}

// A picture's frame is 0, 0, width, height of the area in points (4/3 as many pixels on the
// screen's 96 dots an inch), and the area fills it: played into the area's size, the picture of
// an off-screen area shows what a form area of the same size and month shows, and the picture of
// a form area away from its window's corner holds exactly the area.
TEST_F(OffscreenAreas, PicturesMatchTheUpdateDrawing) {
  const struct {
    const char* what;
    PA_AreaRect formRect;
    bool offscreen;
  } rows[] = {
      {"an off-screen area", {0, 0, 200, 300}, true},
      {"a form area", {30, 40, 230, 340}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    hostsim::PluginArea& formArea = DrawnFormArea(row.formRect);
    const int width = row.formRect.right - row.formRect.left;
    const int height = row.formRect.bottom - row.formRect.top;
    const int32_t id = row.offscreen ? static_cast<int32_t>(NewOffscreen(static_cast<int16_t>(width),
                                                                         static_cast<int16_t>(height)))
                                     : static_cast<int32_t>(formArea.reference());
    const Picture picture = PictureOf(id);
    ASSERT_TRUE(picture.made);
    EXPECT_EQ(picture.info.format, hostsim::PictureFormat::EMF);
    EXPECT_EQ(picture.info.width, std::lround(width * 96.0 / 72));
    EXPECT_EQ(picture.info.height, std::lround(height * 96.0 / 72));
    HDC dc = GetDC(window);
    const Pixels drawn = ReadPixels(dc, row.formRect.left, row.formRect.top, width, height);
    ReleaseDC(window, dc);
    EXPECT_TRUE(Match(PlayPicture(picture.info.bytes, width, height), drawn, 4));
    formArea.Send(17);
    tkwin::DestroyTestWindow(window);
    window = nullptr;
  }
  EXPECT_TRUE(Clean());
}

// A month holds its last day: in the picture of April, with the days outside the range in their
// own colour, 30 April is coloured as 29 April and 1 May as the days outside.
TEST_F(OffscreenAreas, APictureOfAMonthShowsItsLastDayInsideIt) {
  constexpr int16_t kWidth = 702, kHeight = 500;
  const auto id = static_cast<int32_t>(NewOffscreen(kWidth, kHeight));
  hostsim::RoutineCall options(host);  // routine 31: days outside the range filled and empty, Sunday first
  options.AddLong(id);
  for (const int16_t value : {1, 1, 1, 0, 0, 0}) options.AddShort(value);
  module_->Call(31, options);
  const Picture picture = PictureOf(id);
  ASSERT_TRUE(picture.made);
  const Pixels pixels = PlayPicture(picture.info.bytes, kWidth, kHeight);
  ASSERT_EQ(pixels.rgb.size(), size_t{kWidth} * kHeight);
  // The last week, 25 April to 1 May, near the bottom of its cells: columns 100 wide from x = 2.
  auto bottomOfColumn = [&pixels](int column) {
    return pixels.rgb[size_t{kHeight - 10} * kWidth + 2 + (column - 1) * 100 + 50];
  };
  EXPECT_EQ(bottomOfColumn(6), bottomOfColumn(5)) << "30 April as 29 April";
  EXPECT_NE(bottomOfColumn(7), bottomOfColumn(6)) << "1 May outside the month";
  EXPECT_TRUE(Clean());
}

// Routine 55 from a host call of a routine on the same off-screen area (routine 24 looking up
// the arrays it binds, -19): the routine ends on the area, which goes when it returns.
TEST_F(OffscreenAreas, DeletedFromAHostCallOfItsOwnRoutine) {
  RoutineReports reports(host);
  const auto id = static_cast<int32_t>(NewOffscreen(300, 200));
  hostsim::RoutineCall names(host);
  names.AddLong(id);
  for (const char16_t* name : {u"aDates", u"aTexts", u"", u"", u"", u"", u""}) names.AddText(name);
  module_->Call(28, names);
  int32_t answered = -1;
  host.handlers().Override(-19, [&](hostsim::CallContext& c) {
    if (answered == -1) {
      hostsim::RoutineCall deletion(host);
      deletion.AddLong(id);
      module_->Call(55, deletion);
      answered = deletion.LongAt(1);
    }
    (*c.host.handlers().Model(-19, c.block.param1))(c);
  });
  hostsim::RoutineCall refresh(host);
  refresh.AddLong(id);
  module_->Call(24, refresh);
  host.handlers().RemoveOverride(-19);
  EXPECT_EQ(answered, 0);
  host.journal().Clear();
  EXPECT_FALSE(PictureOf(id).made);
  EXPECT_EQ(reports.Codes(), std::vector<int>{3});  // gone once routine 24 returned
  EXPECT_TRUE(Clean());
}

// An off-screen area bound to arrays whose names are given again (routine 28) binds them anew at
// its next click (routine 56) or picture (routine 57), also when the host runs a click of the
// area while the binding looks an array up: the view's lines never outlive the events they show,
// and the click finds the day of the line.
TEST_F(OffscreenAreas, ClickedAfterItsArraysWereNamedAgain) {
  auto& language = host.FindModel<hostsim::LanguageModel>()->runtime();
  for (const char16_t* line : {u"ARRAY DATE(aDates;1)", u"ARRAY TEXT(aTexts;1)", u"aDates{1}:=!14/04/2021!",
                               u"aTexts{1}:=\"Lunch\""})
    language.Execute(line);
  const auto id = static_cast<int32_t>(NewOffscreen(702, 500));
  auto call = [&](int32_t routine, std::vector<int16_t> shorts, std::vector<const char16_t*> texts = {}) {
    hostsim::RoutineCall routineCall(host);
    routineCall.AddLong(id);
    for (const char16_t* text : texts) routineCall.AddText(text);
    for (int16_t value : shorts) routineCall.AddShort(value);
    module_->Call(routine, routineCall);
  };
  auto nameArrays = [&] { call(28, {}, {u"aDates", u"aTexts", u"", u"", u"", u"", u""}); };
  auto clickLunch = [&] { call(56, {356, 262}); };  // Wednesday 14 April, in its cell's middle
  nameArrays();
  clickLunch();
  for (const bool duringBinding : {false, true}) {
    SCOPED_TRACE(duringBinding);
    nameArrays();
    if (duringBinding) {
      bool clicked = false;
      host.handlers().Override(-19, [&](hostsim::CallContext& c) {
        if (!clicked) {
          clicked = true;
          clickLunch();
        }
        (*c.host.handlers().Model(-19, c.block.param1))(c);
      });
      EXPECT_TRUE(PictureOf(id).made);
      host.handlers().RemoveOverride(-19);
      EXPECT_TRUE(clicked);
    } else {
      clickLunch();
    }
    hostsim::RoutineCall lastClick(host);
    lastClick.AddLong(id);
    lastClick.AddDate(9, 9, 9);
    lastClick.AddShort(9);
    lastClick.AddShort(9);
    module_->Call(41, lastClick);
    const PA_VarDate date = lastClick.DateAt(2);
    EXPECT_EQ(date.day * 10000 + date.month * 100 + date.year % 100, 140421);
  }
  call(55, {});  // the arrays the area holds go with it
  EXPECT_TRUE(Clean());
}

TEST_F(OffscreenAreas, AnAreaWithoutSizeGivesNoPicture) {
  hostsim::PluginArea& flat = DrawnFormArea({50, 50, 50, 150});
  EXPECT_FALSE(PictureOf(static_cast<int32_t>(flat.reference())).made);
  EXPECT_TRUE(Clean());
}

}  // namespace
