// DMBase: the empty base that calendar areas and popups share, so that either can be held and
// deleted through one pointer type.
#pragma once

class DMBase {
 public:
  DMBase() = default;
  DMBase(const DMBase&) = delete;
  DMBase& operator=(const DMBase&) = delete;
  virtual ~DMBase() = default;
};
