// Replaying a recorded drawing through a table of flat functions.
#include "gdiplus/flat_replay.h"

#include <dlfcn.h>

namespace tkgdip {

namespace {

template <class T>
T* As(void* object) {
  return static_cast<T*>(object);
}

REAL F(const RecordedCall& c, size_t i) { return i < c.numbers.size() ? static_cast<REAL>(c.numbers[i]) : 0; }
INT I(const RecordedCall& c, size_t i) { return i < c.numbers.size() ? static_cast<INT>(c.numbers[i]) : 0; }
UINT U(const RecordedCall& c, size_t i) { return i < c.numbers.size() ? static_cast<UINT>(c.numbers[i]) : 0; }

// A recorded rectangle that may be missing (presence flag, x, y, width, height) from index i.
const GpRectF* RectAt(const RecordedCall& c, size_t i, GpRectF& out) {
  if (I(c, i) == 0) return nullptr;
  out = GpRectF{F(c, i + 1), F(c, i + 2), F(c, i + 3), F(c, i + 4)};
  return &out;
}

std::vector<GpPointF> PointsFrom(const RecordedCall& c, size_t first) {
  std::vector<GpPointF> points;
  for (size_t i = first; i + 1 < c.numbers.size(); i += 2)
    points.push_back(GpPointF{static_cast<REAL>(c.numbers[i]), static_cast<REAL>(c.numbers[i + 1])});
  return points;
}

}  // namespace

FlatApi OwnFlatApi() {
  FlatApi api;
  api.Startup = &::GdiplusStartup;
  api.Shutdown = &::GdiplusShutdown;
#define TKGDIP_OWN_ENTRY(name) api.name = &::Gdip##name;
  TKGDIP_RECORDED_FLAT_FUNCTIONS(TKGDIP_OWN_ENTRY)
#undef TKGDIP_OWN_ENTRY
  return api;
}

bool LoadFlatApi(void* library, FlatApi& api, std::string* missing) {
  auto find = [library, missing](auto& slot, const char* name) {
    void* address = library != nullptr ? dlsym(library, name) : nullptr;
    if (address == nullptr) {
      if (missing != nullptr && missing->empty()) *missing = name;
      return false;
    }
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(address);
    return true;
  };
  bool all = find(api.Startup, "GdiplusStartup");
  all = find(api.Shutdown, "GdiplusShutdown") && all;
#define TKGDIP_LOAD_ENTRY(name) all = find(api.name, "Gdip" #name) && all;
  TKGDIP_RECORDED_FLAT_FUNCTIONS(TKGDIP_LOAD_ENTRY)
#undef TKGDIP_LOAD_ENTRY
  return all;
}

FlatReplayer::~FlatReplayer() {
  for (auto it = mKept.rbegin(); it != mKept.rend(); ++it) Delete(it->second);
}

void* FlatReplayer::Object(uint32_t number) const {
  return number != 0 && number < mObjects.size() ? mObjects[number].object : nullptr;
}

void FlatReplayer::Delete(const Made& made) {
  void* o = made.object;
  if (o == nullptr) return;
  switch (made.kind) {
    case Kind::Graphics: mApi.DeleteGraphics(As<GpGraphics>(o)); break;
    case Kind::Image: mApi.DisposeImage(As<GpImage>(o)); break;
    case Kind::Matrix: mApi.DeleteMatrix(As<GpMatrix>(o)); break;
    case Kind::Pen: mApi.DeletePen(As<GpPen>(o)); break;
    case Kind::Brush: mApi.DeleteBrush(As<GpBrush>(o)); break;
    case Kind::Path: mApi.DeletePath(As<GpPath>(o)); break;
    case Kind::Family: mApi.DeleteFontFamily(As<GpFontFamily>(o)); break;
    case Kind::Font: mApi.DeleteFont(As<GpFont>(o)); break;
    case Kind::Format: mApi.DeleteStringFormat(As<GpStringFormat>(o)); break;
    case Kind::SharedFormat:  // the library's own, never deleted
    case Kind::None: break;
  }
}

ReplayResult FlatReplayer::Replay(const DrawingRecording& recording) {
  ReplayResult result;
  mObjects.assign(static_cast<size_t>(recording.objectCount) + 1, Made{});
  mStates.clear();
  mKeptBefore.clear();
  for (const auto& [number, made] : mKept) {
    if (number < mObjects.size()) mObjects[number] = made;
    mKeptBefore.insert(number);
  }
  for (const RecordedCall& call : recording.calls) Call(call, result);
  // What the drawing left undeleted, newest first, so graphics go before their images.
  for (size_t i = mObjects.size(); i-- > 1;)
    if (mKept.count(static_cast<uint32_t>(i)) == 0) Delete(mObjects[i]);
  for (void* surface : mSurfaces) mApi.DisposeImage(As<GpImage>(surface));
  mSurfaces.clear();
  mObjects.clear();
  return result;
}

void FlatReplayer::Keep(const RecordedCall& call, Kind kind, void* object, GpStatus status, ReplayResult& result) {
  ++result.calls;
  if (status != Ok) ++result.failed;
  if (call.made == 0 || call.made >= mObjects.size()) return;
  mObjects[call.made] = Made{object, kind};
  if (kind == Kind::Family || kind == Kind::Font || kind == Kind::Format || kind == Kind::SharedFormat)
    mKept[call.made] = mObjects[call.made];
}

void FlatReplayer::Call(const RecordedCall& c, ReplayResult& result) {
  for (uint32_t number : c.objects) {
    if (number == kForeignObject || (number != 0 && Object(number) == nullptr)) {
      ++result.skipped;
      return;
    }
  }
  // Fonts, families and formats kept from an earlier replay are neither made nor set up again,
  // and kept ones are never deleted.
  if (c.made != 0 && mKeptBefore.count(c.made) != 0) return;
  const bool keptArgument = c.objects[0] != 0 && mKept.count(c.objects[0]) != 0;
  const bool keptBefore = c.objects[0] != 0 && mKeptBefore.count(c.objects[0]) != 0;
  void* o0 = Object(c.objects[0]);
  void* o1 = Object(c.objects[1]);
  void* o2 = Object(c.objects[2]);
  void* o3 = Object(c.objects[3]);
  auto* g = As<GpGraphics>(o0);
  GpStatus status = Ok;
  switch (c.call) {
    case FlatCall::CreateFromHDC:
    case FlatCall::CreateFromHWND: {
      GpBitmap* surface = nullptr;
      GpGraphics* made = nullptr;
      status = mApi.CreateBitmapFromScan0(I(c, 0), I(c, 1), 0, PixelFormat32bppPARGB, nullptr, &surface);
      if (status == Ok) {
        mSurfaces.push_back(surface);
        status = mApi.GetImageGraphicsContext(surface, &made);
      }
      Keep(c, Kind::Graphics, made, status, result);
      return;
    }
    case FlatCall::GetImageGraphicsContext: {
      GpGraphics* made = nullptr;
      status = mApi.GetImageGraphicsContext(As<GpImage>(o0), &made);
      Keep(c, Kind::Graphics, made, status, result);
      return;
    }
    case FlatCall::DeleteGraphics: status = mApi.DeleteGraphics(g); mObjects[c.objects[0]] = Made{}; break;
    case FlatCall::Flush: status = mApi.Flush(g, FlushIntentionFlush); break;
    case FlatCall::SetPageUnit: status = mApi.SetPageUnit(g, static_cast<GpUnit>(I(c, 0))); break;
    case FlatCall::SetPageScale: status = mApi.SetPageScale(g, F(c, 0)); break;
    case FlatCall::SetSmoothingMode: status = mApi.SetSmoothingMode(g, static_cast<SmoothingMode>(I(c, 0))); break;
    case FlatCall::SetTextRenderingHint:
      status = mApi.SetTextRenderingHint(g, static_cast<TextRenderingHint>(I(c, 0)));
      break;
    case FlatCall::SetCompositingQuality:
      status = mApi.SetCompositingQuality(g, static_cast<CompositingQuality>(I(c, 0)));
      break;
    case FlatCall::SetTextContrast: status = mApi.SetTextContrast(g, U(c, 0)); break;
    case FlatCall::SaveGraphics: {
      GraphicsState state = 0;
      status = mApi.SaveGraphics(g, &state);
      mStates[U(c, 0)] = state;
      break;
    }
    case FlatCall::RestoreGraphics: {
      const auto found = mStates.find(U(c, 0));
      status = mApi.RestoreGraphics(g, found != mStates.end() ? found->second : U(c, 0));
      break;
    }
    case FlatCall::SetClipRect:
      status = mApi.SetClipRect(g, F(c, 0), F(c, 1), F(c, 2), F(c, 3), static_cast<CombineMode>(I(c, 4)));
      break;
    case FlatCall::ResetClip: status = mApi.ResetClip(g); break;
    case FlatCall::CreateMatrix2: {
      GpMatrix* made = nullptr;
      status = mApi.CreateMatrix2(F(c, 0), F(c, 1), F(c, 2), F(c, 3), F(c, 4), F(c, 5), &made);
      Keep(c, Kind::Matrix, made, status, result);
      return;
    }
    case FlatCall::DeleteMatrix: status = mApi.DeleteMatrix(As<GpMatrix>(o0)); mObjects[c.objects[0]] = Made{}; break;
    case FlatCall::MultiplyWorldTransform:
      status = mApi.MultiplyWorldTransform(g, As<GpMatrix>(o1), static_cast<GpMatrixOrder>(I(c, 0)));
      break;
    case FlatCall::ResetWorldTransform: status = mApi.ResetWorldTransform(g); break;
    case FlatCall::TranslateWorldTransform:
      status = mApi.TranslateWorldTransform(g, F(c, 0), F(c, 1), static_cast<GpMatrixOrder>(I(c, 2)));
      break;
    case FlatCall::ScaleWorldTransform:
      status = mApi.ScaleWorldTransform(g, F(c, 0), F(c, 1), static_cast<GpMatrixOrder>(I(c, 2)));
      break;
    case FlatCall::RotateWorldTransform:
      status = mApi.RotateWorldTransform(g, F(c, 0), static_cast<GpMatrixOrder>(I(c, 1)));
      break;
    case FlatCall::CreatePen1: {
      GpPen* made = nullptr;
      status = mApi.CreatePen1(static_cast<ARGB>(c.numbers.empty() ? 0 : c.numbers[0]), F(c, 1),
                               static_cast<GpUnit>(I(c, 2)), &made);
      Keep(c, Kind::Pen, made, status, result);
      return;
    }
    case FlatCall::DeletePen: status = mApi.DeletePen(As<GpPen>(o0)); mObjects[c.objects[0]] = Made{}; break;
    case FlatCall::SetPenDashArray: {
      std::vector<REAL> dashes;
      for (double d : c.numbers) dashes.push_back(static_cast<REAL>(d));
      status = mApi.SetPenDashArray(As<GpPen>(o0), dashes.data(), static_cast<INT>(dashes.size()));
      break;
    }
    case FlatCall::CreateSolidFill: {
      GpSolidFill* made = nullptr;
      status = mApi.CreateSolidFill(static_cast<ARGB>(c.numbers.empty() ? 0 : c.numbers[0]), &made);
      Keep(c, Kind::Brush, made, status, result);
      return;
    }
    case FlatCall::DeleteBrush: status = mApi.DeleteBrush(As<GpBrush>(o0)); mObjects[c.objects[0]] = Made{}; break;
    case FlatCall::CreatePath: {
      GpPath* made = nullptr;
      status = mApi.CreatePath(static_cast<GpFillMode>(I(c, 0)), &made);
      Keep(c, Kind::Path, made, status, result);
      return;
    }
    case FlatCall::DeletePath: status = mApi.DeletePath(As<GpPath>(o0)); mObjects[c.objects[0]] = Made{}; break;
    case FlatCall::AddPathArc:
      status = mApi.AddPathArc(As<GpPath>(o0), F(c, 0), F(c, 1), F(c, 2), F(c, 3), F(c, 4), F(c, 5));
      break;
    case FlatCall::AddPathLine: status = mApi.AddPathLine(As<GpPath>(o0), F(c, 0), F(c, 1), F(c, 2), F(c, 3)); break;
    case FlatCall::AddPathRectangle:
      status = mApi.AddPathRectangle(As<GpPath>(o0), F(c, 0), F(c, 1), F(c, 2), F(c, 3));
      break;
    case FlatCall::AddPathEllipse:
      status = mApi.AddPathEllipse(As<GpPath>(o0), F(c, 0), F(c, 1), F(c, 2), F(c, 3));
      break;
    case FlatCall::StartPathFigure: status = mApi.StartPathFigure(As<GpPath>(o0)); break;
    case FlatCall::ClosePathFigure: status = mApi.ClosePathFigure(As<GpPath>(o0)); break;
    case FlatCall::DrawLine: status = mApi.DrawLine(g, As<GpPen>(o1), F(c, 0), F(c, 1), F(c, 2), F(c, 3)); break;
    case FlatCall::DrawRectangle:
      status = mApi.DrawRectangle(g, As<GpPen>(o1), F(c, 0), F(c, 1), F(c, 2), F(c, 3));
      break;
    case FlatCall::FillRectangle:
      status = mApi.FillRectangle(g, As<GpBrush>(o1), F(c, 0), F(c, 1), F(c, 2), F(c, 3));
      break;
    case FlatCall::DrawEllipse: status = mApi.DrawEllipse(g, As<GpPen>(o1), F(c, 0), F(c, 1), F(c, 2), F(c, 3)); break;
    case FlatCall::FillEllipse:
      status = mApi.FillEllipse(g, As<GpBrush>(o1), F(c, 0), F(c, 1), F(c, 2), F(c, 3));
      break;
    case FlatCall::DrawPolygon: {
      const std::vector<GpPointF> points = PointsFrom(c, 0);
      status = mApi.DrawPolygon(g, As<GpPen>(o1), points.data(), static_cast<INT>(points.size()));
      break;
    }
    case FlatCall::FillPolygon: {
      const std::vector<GpPointF> points = PointsFrom(c, 1);
      status = mApi.FillPolygon(g, As<GpBrush>(o1), points.data(), static_cast<INT>(points.size()),
                                static_cast<GpFillMode>(I(c, 0)));
      break;
    }
    case FlatCall::DrawPath: status = mApi.DrawPath(g, As<GpPen>(o1), As<GpPath>(o2)); break;
    case FlatCall::FillPath: status = mApi.FillPath(g, As<GpBrush>(o1), As<GpPath>(o2)); break;
    case FlatCall::GraphicsClear:
      status = mApi.GraphicsClear(g, static_cast<ARGB>(c.numbers.empty() ? 0 : c.numbers[0]));
      break;
    case FlatCall::CreateFontFamilyFromName: {
      GpFontFamily* made = nullptr;
      status = mApi.CreateFontFamilyFromName(c.text.c_str(), nullptr, &made);
      Keep(c, Kind::Family, made, status, result);
      return;
    }
    case FlatCall::DeleteFontFamily:
      if (keptArgument) return;
      status = mApi.DeleteFontFamily(As<GpFontFamily>(o0));
      mObjects[c.objects[0]] = Made{};
      break;
    case FlatCall::GetEmHeight:
    case FlatCall::GetCellAscent:
    case FlatCall::GetCellDescent:
    case FlatCall::GetLineSpacing: {
      UINT16 value = 0;
      auto* family = As<GpFontFamily>(o0);
      const auto get = c.call == FlatCall::GetEmHeight     ? mApi.GetEmHeight
                       : c.call == FlatCall::GetCellAscent  ? mApi.GetCellAscent
                       : c.call == FlatCall::GetCellDescent ? mApi.GetCellDescent
                                                            : mApi.GetLineSpacing;
      status = get(family, I(c, 0), &value);
      break;
    }
    case FlatCall::CreateFont: {
      GpFont* made = nullptr;
      status = mApi.CreateFont(As<GpFontFamily>(o0), F(c, 0), I(c, 1), I(c, 2), &made);
      Keep(c, Kind::Font, made, status, result);
      return;
    }
    case FlatCall::DeleteFont:
      if (keptArgument) return;
      status = mApi.DeleteFont(As<GpFont>(o0));
      mObjects[c.objects[0]] = Made{};
      break;
    case FlatCall::GetFamily: {
      GpFontFamily* made = nullptr;
      status = mApi.GetFamily(As<GpFont>(o0), &made);
      Keep(c, Kind::Family, made, status, result);
      return;
    }
    case FlatCall::GetFontSize: {
      REAL size = 0;
      status = mApi.GetFontSize(As<GpFont>(o0), &size);
      break;
    }
    case FlatCall::GetFontStyle: {
      INT style = 0;
      status = mApi.GetFontStyle(As<GpFont>(o0), &style);
      break;
    }
    case FlatCall::CreateStringFormat: {
      GpStringFormat* made = nullptr;
      status = mApi.CreateStringFormat(I(c, 0), 0, &made);
      Keep(c, Kind::Format, made, status, result);
      return;
    }
    case FlatCall::StringFormatGetGenericDefault:
    case FlatCall::StringFormatGetGenericTypographic: {
      GpStringFormat* made = nullptr;
      status = c.call == FlatCall::StringFormatGetGenericDefault ? mApi.StringFormatGetGenericDefault(&made)
                                                                 : mApi.StringFormatGetGenericTypographic(&made);
      Keep(c, Kind::SharedFormat, made, status, result);
      return;
    }
    case FlatCall::CloneStringFormat: {
      GpStringFormat* made = nullptr;
      status = mApi.CloneStringFormat(As<GpStringFormat>(o0), &made);
      Keep(c, Kind::Format, made, status, result);
      return;
    }
    case FlatCall::DeleteStringFormat:
      if (keptArgument) return;
      status = mApi.DeleteStringFormat(As<GpStringFormat>(o0));
      mObjects[c.objects[0]] = Made{};
      break;
    case FlatCall::SetStringFormatFlags:
      if (keptBefore) return;  // set on the kept format already
      status = mApi.SetStringFormatFlags(As<GpStringFormat>(o0), I(c, 0));
      break;
    case FlatCall::GetStringFormatFlags: {
      INT flags = 0;
      status = mApi.GetStringFormatFlags(As<GpStringFormat>(o0), &flags);
      break;
    }
    case FlatCall::SetStringFormatAlign:
      if (keptBefore) return;
      status = mApi.SetStringFormatAlign(As<GpStringFormat>(o0), static_cast<StringAlignment>(I(c, 0)));
      break;
    case FlatCall::SetStringFormatLineAlign:
      if (keptBefore) return;
      status = mApi.SetStringFormatLineAlign(As<GpStringFormat>(o0), static_cast<StringAlignment>(I(c, 0)));
      break;
    case FlatCall::MeasureString: {
      GpRectF layout{}, box{};
      status = mApi.MeasureString(g, c.text.c_str(), static_cast<INT>(c.text.size()), As<GpFont>(o1),
                                  RectAt(c, 0, layout), As<GpStringFormat>(o2), &box, nullptr, nullptr);
      break;
    }
    case FlatCall::DrawString: {
      GpRectF layout{};
      status = mApi.DrawString(g, c.text.c_str(), static_cast<INT>(c.text.size()), As<GpFont>(o1), RectAt(c, 0, layout),
                               As<GpStringFormat>(o2), As<GpBrush>(o3));
      break;
    }
    case FlatCall::CreateBitmapFromScan0: {
      GpBitmap* made = nullptr;
      status = mApi.CreateBitmapFromScan0(I(c, 0), I(c, 1), I(c, 2), static_cast<PixelFormat>(I(c, 3)), nullptr, &made);
      Keep(c, Kind::Image, made, status, result);
      return;
    }
    case FlatCall::BitmapFromPixels: {
      GpBitmap* made = nullptr;
      auto* pixels = const_cast<BYTE*>(c.pixels.data());
      status = mApi.CreateBitmapFromScan0(I(c, 0), I(c, 1), I(c, 0) * 4, PixelFormat32bppPARGB, pixels, &made);
      Keep(c, Kind::Image, made, status, result);
      return;
    }
    case FlatCall::CreateBitmapFromGraphics: {
      GpBitmap* made = nullptr;
      status = mApi.CreateBitmapFromGraphics(I(c, 0), I(c, 1), g, &made);
      Keep(c, Kind::Image, made, status, result);
      return;
    }
    case FlatCall::DisposeImage: status = mApi.DisposeImage(As<GpImage>(o0)); mObjects[c.objects[0]] = Made{}; break;
    case FlatCall::GetImageWidth:
    case FlatCall::GetImageHeight: {
      UINT value = 0;
      status = c.call == FlatCall::GetImageWidth ? mApi.GetImageWidth(As<GpImage>(o0), &value)
                                                 : mApi.GetImageHeight(As<GpImage>(o0), &value);
      break;
    }
    case FlatCall::DrawImageRect:
      status = mApi.DrawImageRect(g, As<GpImage>(o1), F(c, 0), F(c, 1), F(c, 2), F(c, 3));
      break;
    case FlatCall::DrawImage: status = mApi.DrawImage(g, As<GpImage>(o1), F(c, 0), F(c, 1)); break;
  }
  ++result.calls;
  if (status != Ok) ++result.failed;
}

}  // namespace tkgdip
