// The draw log: a bounded, process-wide list of what was drawn.
#include "gdiplus/draw_log.h"

#include "gdip_internal.h"

namespace tkgdip {
namespace {

constexpr std::size_t kMaxRecords = 200000;

struct LogState {
  std::vector<DrawRecord> records;
  std::size_t dropped = 0;
  bool enabled = true;
};

LogState& State() {
  static LogState* state = new LogState;  // lives as long as the process
  return *state;
}

}  // namespace

std::vector<DrawRecord> GetDrawLog() { return State().records; }

void ClearDrawLog() {
  State().records.clear();
  State().dropped = 0;
}

void SetDrawLogEnabled(bool enabled) { State().enabled = enabled; }

std::size_t DroppedDrawRecords() { return State().dropped; }

namespace detail {

void Log(DrawRecord&& record) {
  LogState& state = State();
  if (!state.enabled) return;
  if (state.records.size() >= kMaxRecords) {
    ++state.dropped;
    return;
  }
  state.records.push_back(std::move(record));
}

void LogShape(const GpGraphics* g, DrawOp op, const char* shape, double x, double y, double w, double h,
              ARGB colour, double penPixels) {
  if (!State().enabled) return;
  DrawRecord record;
  record.op = op;
  record.shape = shape;
  record.graphics = g;
  record.rect = GpRectF{REAL(x), REAL(y), REAL(w), REAL(h)};
  record.deviceRect = DeviceBounds(*g, x, y, w, h);
  record.colour = colour;
  record.penWidth = REAL(penPixels);
  Log(std::move(record));
}

}  // namespace detail
}  // namespace tkgdip
