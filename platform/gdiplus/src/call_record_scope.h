// The recorder's side inside each flat function: a scope at the function's top that, while a
// recording runs, collects the call's arguments and, when the function returns, the object it
// made (read from its out pointer) and what it deleted. Outside a recording the scope costs one
// test of a flag; the argument lists are not stored then.
#pragma once

#include <cstring>
#include <initializer_list>

#include "gdiplus/call_recorder.h"
#include "gdiplus/gdiplus_types.h"

namespace tkgdip::detail {

// Set while a recording runs (call_recorder.cpp).
extern bool gRecordingCalls;

class RecordScope {
 public:
  explicit RecordScope(FlatCall call) {
    if (gRecordingCalls) Begin(call);
  }
  ~RecordScope() {
    if (entered_) End();
  }
  RecordScope(const RecordScope&) = delete;
  RecordScope& operator=(const RecordScope&) = delete;

  RecordScope& Objects(std::initializer_list<const void*> objects) {
    if (active_) SetObjects(objects);
    return *this;
  }
  RecordScope& Numbers(std::initializer_list<double> numbers) {
    if (active_) call_.numbers.insert(call_.numbers.end(), numbers.begin(), numbers.end());
    return *this;
  }
  RecordScope& Values(const REAL* values, INT count);
  RecordScope& Points(const GpPointF* points, INT count);
  RecordScope& Text(const WCHAR* text, INT length);
  // A rectangle that may be missing: a presence flag, then x, y, width and height.
  RecordScope& Rect(const GpRectF* rect) {
    if (active_) {
      const GpRectF r = rect != nullptr ? *rect : GpRectF{0, 0, 0, 0};
      call_.numbers.insert(call_.numbers.end(), {rect != nullptr ? 1.0 : 0.0, r.X, r.Y, r.Width, r.Height});
    }
    return *this;
  }
  // The out pointer the function fills with the object it makes.
  template <class T>
  RecordScope& Makes(T* const* out) {
    if (active_) made_ = out;
    return *this;
  }
  RecordScope& Deletes(const void* object) {
    if (active_) deleted_ = object;
    return *this;
  }
  // SaveGraphics: the state it hands out.
  RecordScope& MakesState(const GraphicsState* state) {
    if (active_) state_ = state;
    return *this;
  }

 private:
  void Begin(FlatCall call);
  void End();
  void SetObjects(std::initializer_list<const void*> objects);

  bool entered_ = false;  // counted in the nesting depth
  bool active_ = false;   // the outermost call: recorded
  RecordedCall call_;
  const void* made_ = nullptr;
  const void* deleted_ = nullptr;
  const GraphicsState* state_ = nullptr;
};

}  // namespace tkgdip::detail
