// Errors of the class library: a 64-bit code (component signature in the high 32 bits, number in
// the low 32 bits), a native code and a bag of named parameters, pushed on the running task's
// stack of error contexts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "qorn/VString.h"
#include "qorn/VValueBag.h"

namespace qorn {

using VError = uint64_t;
using OsType = uint32_t;

constexpr VError VE_OK = 0;

// A four-character code, first character in the most significant byte.
constexpr OsType Signature(const char (&text)[5]) {
  return (static_cast<OsType>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<OsType>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<OsType>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<OsType>(static_cast<unsigned char>(text[3]));
}
constexpr VError MakeError(OsType component, uint32_t number) {
  return (static_cast<VError>(component) << 32) | number;
}
constexpr OsType ErrorComponent(VError e) { return static_cast<OsType>(e >> 32); }
constexpr uint32_t ErrorNumber(VError e) { return static_cast<uint32_t>(e & 0xFFFFFFFFu); }
std::string SignatureText(OsType signature);

constexpr OsType kCOMPONENT_QORN = Signature("qorn");
constexpr OsType kCOMPONENT_XML = Signature("xmlc");

// The library's own errors.
constexpr VError VE_INVALID_PARAMETER = MakeError(kCOMPONENT_QORN, 4);
constexpr VError VE_FS_INVALID_PATH = MakeError(kCOMPONENT_QORN, 3);
constexpr VError VE_FS_FILE_NOT_FOUND = MakeError(kCOMPONENT_QORN, 600);
constexpr VError VE_FS_FOLDER_NOT_FOUND = MakeError(kCOMPONENT_QORN, 650);
constexpr VError VE_FS_CANNOT_CREATE_FOLDER = MakeError(kCOMPONENT_QORN, 651);
constexpr VError VE_FS_CANNOT_COPY = MakeError(kCOMPONENT_QORN, 652);
constexpr VError VE_FS_CANNOT_RENAME = MakeError(kCOMPONENT_QORN, 653);
constexpr VError VE_FS_CANNOT_DELETE = MakeError(kCOMPONENT_QORN, 654);
constexpr VError VE_FS_CANNOT_SET_PERMISSIONS = MakeError(kCOMPONENT_QORN, 655);
constexpr VError VE_FS_CANNOT_WRITE = MakeError(kCOMPONENT_QORN, 656);
constexpr VError VE_FS_NOT_A_FILE = MakeError(kCOMPONENT_QORN, 657);
constexpr VError VE_FS_CANNOT_READ = MakeError(kCOMPONENT_QORN, 658);
constexpr VError VE_XML_CANNOT_WRITE_FILE = MakeError(kCOMPONENT_XML, 1);

// Makes the text of errors of one component (their description).
class ILocalizer {
 public:
  virtual ~ILocalizer() = default;
  // The text template of an error; its "{name}" placeholders are filled from the error's bag.
  virtual bool LocalizeErrorMessage(VError error, VString& outTemplate) const = 0;
  virtual bool LocalizeStringWithKey(const VString& key, VString& outText) const = 0;
};

class VErrorBase {
 public:
  VErrorBase(VError error, int64_t nativeError) : fError(error), fNativeError(nativeError) {}

  VError GetError() const { return fError; }
  int64_t GetNativeError() const { return fNativeError; }
  VValueBag& GetBag() { return fBag; }
  const VValueBag& GetBag() const { return fBag; }

  // The localised text, through the localizer registered for the component; empty without one.
  VString GetDescription() const;
  // A plain text naming the component, the number and the parameters.
  VString GetErrorString() const;

  static void RegisterLocalizer(OsType component, std::shared_ptr<const ILocalizer> localizer);
  static void UnregisterLocalizers();

 private:
  VError fError;
  int64_t fNativeError;
  VValueBag fBag;
};

using VErrorStack = std::vector<std::shared_ptr<VErrorBase>>;

class VErrorContext {
 public:
  VError GetLastError() const { return fStack.empty() ? VE_OK : fStack.back()->GetError(); }
  bool IsEmpty() const { return fStack.empty(); }
  const VErrorStack& GetErrorStack() const { return fStack; }
  void PushError(std::shared_ptr<VErrorBase> error) { fStack.push_back(std::move(error)); }
  void Flush() { fStack.clear(); }
  void TakeErrorsFrom(VErrorContext& other);

  // The innermost context installed on the calling task (the task's own one when none is).
  static VErrorContext* GetCurrent();

 private:
  VErrorStack fStack;
};

// Installs a nested context for its lifetime; when it ends, the errors it holds pass on to the
// context that was current before it (when keepingErrors is true).
class StErrorContextInstaller {
 public:
  explicit StErrorContextInstaller(bool keepingErrors = true, bool silentContext = true);
  ~StErrorContextInstaller();
  StErrorContextInstaller(const StErrorContextInstaller&) = delete;
  StErrorContextInstaller& operator=(const StErrorContextInstaller&) = delete;

  VErrorContext* GetContext() { return &fContext; }
  VError GetLastError() const { return fContext.GetLastError(); }

 private:
  VErrorContext fContext;
  VErrorContext* fPrevious;
  bool fKeepingErrors;
};

// The running task (thread) as far as errors go.
class VTask {
 public:
  // The last error the task holds after its contexts ended.
  static VError GetLastError();
  static VErrorContext* GetTaskContext();
  static void FlushErrors();
  static void Sleep(int32_t milliseconds);
};

// Pushes an error with up to three text parameters "p1".."p3" (null ones are left out).
VError _ThrowError(VError error, const VString* p1 = nullptr, const VString* p2 = nullptr,
                   const VString* p3 = nullptr);
void PushError(std::shared_ptr<VErrorBase> error);

}  // namespace qorn
