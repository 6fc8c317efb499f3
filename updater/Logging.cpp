#include "Logging.h"

#include "qorn/VLog.h"
#include "qorn/VProcess.h"
#include "qorn/VString.h"

void Log(unsigned long level, const char* format, va_list args) {
  qorn::VString text;
  text.VPrintf(format, args);
  qorn::VProcess* process = qorn::VProcess::Get();
  qorn::ILogger* logger = process ? process->GetLogger() : nullptr;
  if (!logger) return;
  qorn::VValueBag bag;
  bag.SetString(qorn::ILoggerBagKeys::message, text.ToStdString());
  bag.SetLong(qorn::ILoggerBagKeys::level, static_cast<int32_t>(level));
  bag.SetLong(qorn::ILoggerBagKeys::component_signature,
              static_cast<int32_t>(qorn::Signature("TKUP")));
  logger->LogBag(bag);
}

#define TK_LOG_AT(level)         \
  va_list args;                  \
  va_start(args, format);        \
  Log(level, format, args);      \
  va_end(args)

void LogError(const char* format, ...) { TK_LOG_AT(kLogLevelError); }
void LogInfo(const char* format, ...) { TK_LOG_AT(kLogLevelInfo); }
void LogDebug(const char* format, ...) { TK_LOG_AT(kLogLevelDebug); }

void _LogError(const qorn::VErrorBase& error) {
  qorn::VString text = error.GetDescription();
  if (text.IsEmpty()) text = error.GetErrorString();
  LogError("%S", &text);
}

void DumpErrorStack(const qorn::VErrorContext* context, bool mostRecentFirst) {
  if (!context || context->IsEmpty()) return;
  const qorn::VErrorStack& stack = context->GetErrorStack();
  if (mostRecentFirst) {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      std::shared_ptr<qorn::VErrorBase> held = *it;
      _LogError(*held);
    }
  } else {
    for (const auto& error : stack) {
      std::shared_ptr<qorn::VErrorBase> held = error;
      _LogError(*held);
    }
  }
}
