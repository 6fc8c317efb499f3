#include "CoreGraphicsRecorder.h"

namespace {
std::vector<tkcg::RecordedTransform>& Log() {
  static std::vector<tkcg::RecordedTransform> log;
  return log;
}
}  // namespace

void CGContextScaleCTM(CGContextRef context, double sx, double sy) {
  Log().push_back({tkcg::RecordedTransform::Scale, context, sx, sy});
}

void CGContextTranslateCTM(CGContextRef context, double tx, double ty) {
  Log().push_back({tkcg::RecordedTransform::Translate, context, tx, ty});
}

namespace tkcg {
const std::vector<RecordedTransform>& RecordedTransforms() { return Log(); }
void ClearRecordedTransforms() { Log().clear(); }
}  // namespace tkcg
