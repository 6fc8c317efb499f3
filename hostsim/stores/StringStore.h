// The host's Unicode strings: the text buffers behind PA_Unistring records, with owners, and
// detection of double free and use after free.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ownership.h"
#include "PluginRecords.h"

namespace hostsim {

class StringStore {
 public:
  StringStore() = default;
  StringStore(const StringStore&) = delete;
  StringStore& operator=(const StringStore&) = delete;
  ~StringStore();

  // A record holding a new copy of text (empty for null).
  PA_Unistring Create(const std::u16string& text, int owner);
  PA_Unistring Create(const char16_t* text, int owner);
  // Replaces the record's text with a copy of text (which may point into the old text); a record
  // without text gets a new string of the caller. False for a freed or unknown text.
  bool Replace(PA_Unistring& record, const char16_t* text, int caller);
  // Frees the record's text; false (a problem) for a freed or unknown text. A record without text
  // is nothing to free.
  bool Dispose(const PA_Unistring& record, int caller);

  bool IsLive(const char16_t* text) const;
  std::u16string Text(const PA_Unistring& record) const;  // the live text, or empty
  int Owner(const char16_t* text) const;                  // -1 when not live
  void HandOver(const char16_t* text);
  std::vector<Leak> Leaks() const;
  size_t LiveCount() const;

  const std::vector<Problem>& problems() const { return problems_; }

 private:
  struct Entry {
    std::unique_ptr<char16_t[]> text;
    int32_t length = 0;
    int owner = kHostOwner;
    bool live = true;
  };
  std::map<const char16_t*, Entry> entries_;
  std::vector<Problem> problems_;
  int32_t serial_ = 0;
};

}  // namespace hostsim
