// Formatting and scanning in the "C" locale: the calling thread switches to the "C" locale for the
// one call and back, so the process's locale and other threads are left alone. POSIX systems
// switch with uselocale; the Windows run-time switches the thread's own copy of the locale
// (_configthreadlocale), and only when the numeric locale in force does not already write a point.
#include "core/NumberText.h"

#include <cstdarg>
#include <cstdio>

#include <clocale>
#include <cstring>
#include <string>

#include <locale.h>

namespace {

#ifndef _WIN32
// The "C" locale object, made on first use and freed when the module is unloaded.
class CLocaleObject {
 public:
  CLocaleObject() : mLocale(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {}
  ~CLocaleObject() {
    if (mLocale != static_cast<locale_t>(nullptr)) freelocale(mLocale);
  }
  CLocaleObject(const CLocaleObject&) = delete;
  CLocaleObject& operator=(const CLocaleObject&) = delete;
  locale_t Get() const { return mLocale; }

 private:
  locale_t mLocale;
};

// The calling thread works in the "C" locale while the scope lasts (unchanged when the locale
// object could not be made).
class CLocaleScope {
 public:
  CLocaleScope() {
    static const CLocaleObject sC;
    if (sC.Get() != static_cast<locale_t>(nullptr)) mPrevious = uselocale(sC.Get());
  }
  ~CLocaleScope() {
    if (mPrevious != static_cast<locale_t>(nullptr)) uselocale(mPrevious);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t mPrevious = static_cast<locale_t>(nullptr);
};
#else
class CLocaleScope {
 public:
  CLocaleScope() {
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr && std::strcmp(point, ".") == 0) return;
    mMode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    if (current == nullptr) return;
    mPrevious = current;
    mSwitched = std::setlocale(LC_NUMERIC, "C") != nullptr;
  }
  ~CLocaleScope() {
    if (mSwitched) std::setlocale(LC_NUMERIC, mPrevious.c_str());
    if (mMode > 0) _configthreadlocale(mMode);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  int mMode = 0;
  std::string mPrevious;
  bool mSwitched = false;
};
#endif

}  // namespace

int ScanNumberText(const char* text, const char* format, ...) {
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  const int count = std::vsscanf(text, format, args);
  va_end(args);
  return count;
}

int FormatNumberText(char* out, size_t size, const char* format, ...) {
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(out, size, format, args);
  va_end(args);
  return length;
}
