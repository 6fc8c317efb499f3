#include "StringStore.h"

#include <cstring>

namespace hostsim {

namespace {
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  return out;
}
}  // namespace

StringStore::~StringStore() = default;

PA_Unistring StringStore::Create(const std::u16string& text, int owner) {
  Entry entry;
  entry.length = static_cast<int32_t>(text.size());
  entry.text = std::make_unique<char16_t[]>(text.size() + 1);
  std::memcpy(entry.text.get(), text.data(), text.size() * sizeof(char16_t));
  entry.text[text.size()] = 0;
  entry.owner = owner;
  PA_Unistring record{};
  record.length = entry.length;
  record.text = entry.text.get();
  record.reserved1 = ++serial_;  // the host's own word; modules carry it along
  record.reserved2 = 0;
  entries_.emplace(entry.text.get(), std::move(entry));
  return record;
}

PA_Unistring StringStore::Create(const char16_t* text, int owner) {
  return Create(text != nullptr ? std::u16string(text) : std::u16string(), owner);
}

bool StringStore::Replace(PA_Unistring& record, const char16_t* text, int caller) {
  const char16_t* old = record.text;
  int owner = caller;
  if (old != nullptr) {
    auto it = entries_.find(old);
    if (it == entries_.end() || !it->second.live) {
      problems_.push_back({caller, it == entries_.end() ? "replace of an unknown string"
                                                        : "replace of a freed string"});
      return false;
    }
    owner = it->second.owner;
  }
  // Copy first: the new text may point into the old one.
  const std::u16string copy = text != nullptr ? std::u16string(text) : std::u16string();
  const int32_t reserved2 = record.reserved2;
  if (old != nullptr) Dispose(record, caller);
  record = Create(copy, owner);
  record.reserved2 = reserved2;
  return true;
}

bool StringStore::Dispose(const PA_Unistring& record, int caller) {
  const char16_t* text = record.text;
  if (text == nullptr) return true;
  auto it = entries_.find(text);
  if (it == entries_.end() || !it->second.live) {
    problems_.push_back(
        {caller, it == entries_.end() ? "dispose of an unknown string" : "double free of a string"});
    return false;
  }
  Entry& entry = it->second;
  // Poison the text and keep the buffer, so a freed text is never handed out again and stays
  // recognisable.
  for (int32_t i = 0; i <= entry.length; ++i) entry.text[i] = 0xDDDD;
  entry.live = false;
  return true;
}

bool StringStore::IsLive(const char16_t* text) const {
  auto it = entries_.find(text);
  return it != entries_.end() && it->second.live;
}

std::u16string StringStore::Text(const PA_Unistring& record) const {
  const char16_t* text = record.text;  // copied out of the packed record
  auto it = entries_.find(text);
  if (it == entries_.end() || !it->second.live) return {};
  return std::u16string(it->second.text.get(), static_cast<size_t>(it->second.length));
}

int StringStore::Owner(const char16_t* text) const {
  auto it = entries_.find(text);
  return it != entries_.end() && it->second.live ? it->second.owner : -1;
}

void StringStore::HandOver(const char16_t* text) {
  auto it = entries_.find(text);
  if (it != entries_.end() && it->second.live) it->second.owner = kHostOwner;
}

std::vector<Leak> StringStore::Leaks() const {
  std::vector<Leak> leaks;
  for (const auto& [text, entry] : entries_)
    if (entry.live && entry.owner != kHostOwner)
      leaks.push_back({entry.owner, "string",
                       "\"" + Narrow(std::u16string(entry.text.get(), entry.length)) + "\""});
  return leaks;
}

size_t StringStore::LiveCount() const {
  size_t count = 0;
  for (const auto& entry : entries_) count += entry.second.live;
  return count;
}

}  // namespace hostsim
