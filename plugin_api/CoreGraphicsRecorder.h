// The two macOS drawing-context calls that flip a plug-in area's drawing axis, as a recording
// stand-in: this machine has no drawing context of that kind, so each call is only recorded, in
// order, for tests to read back.
#pragma once

#include <vector>

typedef struct CGContext* CGContextRef;

void CGContextScaleCTM(CGContextRef context, double sx, double sy);
void CGContextTranslateCTM(CGContextRef context, double tx, double ty);

namespace tkcg {

struct RecordedTransform {
  enum Kind { Scale, Translate } kind;
  CGContextRef context;
  double x;
  double y;
};

const std::vector<RecordedTransform>& RecordedTransforms();
void ClearRecordedTransforms();

}  // namespace tkcg
