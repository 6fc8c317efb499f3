// Plain file access for the host's language: open (19), write a text (20), close (21) and read
// up to 32000 bytes (26). Streams are known by references that the open-file registry records.
#include <cstdio>
#include <map>

#include "ExtraCommands.h"
#include "LegacyAPI/LegacyAPI.h"
#include "OpenFiles.h"
#include "PathParameters.h"
#include "portable/Files.h"
#include "quimbal/quimbal.h"

namespace {

constexpr int32_t kReadChunk = 32000;

// A stream and the way it was opened. The C run-time leaves reading from a stream right after
// writing to it undefined (this one drops the bytes still in its buffer), so a stream is only
// ever read when it was opened for reading and written when it was opened for writing.
struct OpenStream {
  FILE* file = nullptr;
  bool forWriting = false;
  uint64_t reads = 0;  // reads so far, to tell whether another read came in between
};

// The streams behind the references; a reference is never 0 or -1 and never reused. Streams
// still open when the module goes stay open (the run-time keeps them in its list of files).
std::map<int32_t, OpenStream>& Streams() {
  static std::map<int32_t, OpenStream> streams;
  return streams;
}
int32_t gNextReference = 1;

FILE* StreamOf(int32_t reference) {
  if (!IsOpenFile(reference)) return nullptr;
  auto it = Streams().find(reference);
  return it != Streams().end() ? it->second.file : nullptr;
}

// The open stream when it was opened for writing (forWriting) or for reading (!forWriting).
OpenStream* OpenFor(int32_t reference, bool forWriting) {
  if (!IsOpenFile(reference)) return nullptr;
  auto it = Streams().find(reference);
  return it != Streams().end() && it->second.forWriting == forWriting ? &it->second : nullptr;
}

FILE* StreamFor(int32_t reference, bool forWriting) {
  const OpenStream* open = OpenFor(reference, forWriting);
  return open != nullptr ? open->file : nullptr;
}

}  // namespace

void XC_OpenFile(PluginBlock* block) {
  char path[256];
  PA_GetStringParameter(block, 1, path);
  path[255] = 0;
  const int16_t mode = PA_GetShortParameter(block, 2);
  // Mode 2 asks for "rwb", which the platform's run-time refuses: it opens nothing. The mode is
  // checked here because a run-time may take "rwb" as a plain read.
  const char* modeText = mode == 0 ? "wb" : mode == 1 ? "rb" : nullptr;
  int32_t reference = 0;
  if (modeText != nullptr && !StringParameterHoldsZero(block, 1)) {
    const std::string systemPath = tkport::AnsiToUtf8(path);
    // Mode 0 empties the file as it opens it: the reference and the registry's room for it are
    // made sure of first, so that a file that could not be registered is left as it was.
    const bool usable = !systemPath.empty() && NamesAPlainFileOrNothing(systemPath) &&
                        gNextReference > 0 && ReserveOpenFileSlot();
    FILE* stream = usable ? tkport::OpenFile(systemPath, modeText) : nullptr;
    if (stream != nullptr) {
      reference = gNextReference++;
      Streams()[reference] = OpenStream{stream, mode == 0};
      RegisterOpenFile(reference);
      if (!IsOpenFile(reference)) {  // the registry could not grow: the file is not usable
        std::fclose(stream);
        Streams().erase(reference);
        reference = 0;
      }
    } else if (usable) {
      ReleaseOpenFileSlot();
    }
  }
  PA_ReturnLong(block, reference);
}

void XC_WriteText(PluginBlock* block) {
  const int32_t reference = PA_GetLongParameter(block, 1);
  if (StreamFor(reference, true) == nullptr) return;
  // Counted and read through the same handle: a routine run while the host counts may store a
  // longer text in the parameter.
  const LegacyCountedText text = PA_CountTextParameter(block, 2);
  const int32_t n = text.count;
  if (n <= 0) return;
  QbHandle buffer = qb_NewHandle(n + 1);
  if (buffer == nullptr) return;
  qb_HLock(buffer);
  const int32_t got = PA_ReadCountedTextParameter(block, 2, text, *buffer);
  // Host code run while the host read the text may have closed the file (routine 21), and a
  // stream opened since may sit where the closed one was: the stream is looked up again.
  FILE* stream = StreamFor(reference, true);
  if (stream != nullptr && got > 0 && got <= n)
    std::fwrite(*buffer, 1, static_cast<size_t>(got), stream);
  qb_HUnlock(buffer);
  qb_DisposeHandle(buffer);
}

void XC_CloseFile(PluginBlock* block) {
  const int32_t reference = PA_GetLongParameter(block, 1);
  FILE* stream = StreamOf(reference);
  if (stream == nullptr) return;
  std::fclose(stream);
  Streams().erase(reference);
  UnregisterOpenFile(reference);
}

void XC_ReadText(PluginBlock* block) {
  const int32_t reference = PA_GetLongParameter(block, 1);
  QbHandle buffer = qb_NewHandle(kReadChunk);
  int32_t n = 0;
  OpenStream* open = OpenFor(reference, false);
  FILE* stream = open != nullptr ? open->file : nullptr;
  uint64_t reads = 0;
  if (buffer != nullptr && stream != nullptr) {
    qb_HLock(buffer);
    n = static_cast<int32_t>(std::fread(*buffer, 1, kReadChunk, stream));
    qb_HUnlock(buffer);
    qb_SetHandleSize(buffer, n);
    reads = ++open->reads;
  }
  const bool returned =
      PA_ReturnText(block, buffer != nullptr ? *buffer : "", buffer != nullptr ? n : 0);
  // Bytes the host could not take as a text go back to the stream, so that the next read answers
  // them instead of the caller taking the empty text for the file's end and losing them. Host
  // code run meanwhile may have closed the file, or read on from it: then they cannot go back.
  open = OpenFor(reference, false);
  if (!returned && n > 0 && open != nullptr && open->file == stream && open->reads == reads)
    std::fseek(stream, -static_cast<long>(n), SEEK_CUR);
  qb_DisposeHandle(buffer);
}
