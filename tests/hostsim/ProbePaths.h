// Where the probe modules are built.
#pragma once

#include <string>

inline std::string ProbePath(const std::string& name) {
  return std::string(TK_BINARY_DIR) + "/bundles/" + name + ".bundle/Contents/Linux64/" + name +
         ".TKX";
}
