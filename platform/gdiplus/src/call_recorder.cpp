// The call recorder: the recording that runs, the numbers of the objects it has seen made, and
// the scopes the flat functions open.
#include <cairo.h>

#include <map>
#include <utility>

#include "call_record_scope.h"
#include "gdip_internal.h"

namespace tkgdip::detail {

bool gRecordingCalls = false;

namespace {

struct Recording {
  DrawingRecording drawing;
  std::map<const void*, uint32_t> numbers;  // live objects made during the recording
};

Recording* gRecording = nullptr;
int gDepth = 0;  // flat calls on the stack while recording

// The pixels of a bitmap as 32-bit premultiplied rows without padding.
void CopyPixels(const void* object, RecordedCall& call) {
  const auto* bitmap = dynamic_cast<const Bitmap*>(static_cast<const GpImage*>(object));
  if (bitmap == nullptr) return;
  cairo_surface_flush(bitmap->surface);
  const unsigned char* data = cairo_image_surface_get_data(bitmap->surface);
  const int stride = cairo_image_surface_get_stride(bitmap->surface);
  if (data == nullptr) return;
  const size_t row = static_cast<size_t>(bitmap->width) * 4;
  call.numbers.insert(call.numbers.end(), {double(bitmap->width), double(bitmap->height)});
  call.pixels.resize(row * static_cast<size_t>(bitmap->height));
  for (int y = 0; y < bitmap->height; ++y)
    std::memcpy(call.pixels.data() + row * static_cast<size_t>(y), data + static_cast<size_t>(y) * stride, row);
}

}  // namespace

void RecordScope::Begin(FlatCall call) {
  entered_ = true;
  active_ = gDepth++ == 0 && gRecording != nullptr;
  call_.call = call;
}

void RecordScope::SetObjects(std::initializer_list<const void*> objects) {
  size_t i = 0;
  bool foreign = false;
  for (const void* object : objects) {
    if (i == 4) break;
    uint32_t number = 0;
    if (object != nullptr) {
      const auto found = gRecording->numbers.find(object);
      number = found != gRecording->numbers.end() ? found->second : kForeignObject;
      foreign |= number == kForeignObject;
    }
    call_.objects[i++] = number;
  }
  if (foreign) ++gRecording->drawing.foreignUses;
}

void RecordScope::End() {
  --gDepth;
  if (!active_ || gRecording == nullptr) return;
  if (made_ != nullptr) {
    const void* object = nullptr;
    std::memcpy(&object, made_, sizeof object);
    if (object != nullptr) {
      call_.made = ++gRecording->drawing.objectCount;
      gRecording->numbers[object] = call_.made;
      if (call_.call == FlatCall::CreateFromHDC || call_.call == FlatCall::CreateFromHWND) {
        const auto* g = static_cast<const GpGraphics*>(object);
        call_.numbers.insert(call_.numbers.end(), {double(g->width), double(g->height)});
      }
      if (call_.call == FlatCall::BitmapFromPixels) CopyPixels(object, call_);
    }
  }
  if (state_ != nullptr) call_.numbers.push_back(*state_);
  if (deleted_ != nullptr) gRecording->numbers.erase(deleted_);
  gRecording->drawing.calls.push_back(std::move(call_));
}

RecordScope& RecordScope::Values(const REAL* values, INT count) {
  if (active_ && values != nullptr)
    for (INT i = 0; i < count; ++i) call_.numbers.push_back(values[i]);
  return *this;
}

RecordScope& RecordScope::Points(const GpPointF* points, INT count) {
  if (active_ && points != nullptr)
    for (INT i = 0; i < count; ++i) call_.numbers.insert(call_.numbers.end(), {points[i].X, points[i].Y});
  return *this;
}

RecordScope& RecordScope::Text(const WCHAR* text, INT length) {
  if (active_ && text != nullptr) {
    const size_t n = length < 0 ? Length16(text) : static_cast<size_t>(length);
    call_.text.assign(text, n);
  }
  return *this;
}

}  // namespace tkgdip::detail

namespace tkgdip {

void StartRecording() {
  delete detail::gRecording;
  detail::gRecording = new detail::Recording;
  detail::gRecordingCalls = true;
}

DrawingRecording StopRecording() {
  DrawingRecording out;
  if (detail::gRecording != nullptr) out = std::move(detail::gRecording->drawing);
  delete detail::gRecording;
  detail::gRecording = nullptr;
  detail::gRecordingCalls = false;
  return out;
}

bool IsRecording() { return detail::gRecording != nullptr; }

}  // namespace tkgdip
