// Replaying a recorded drawing (call_recorder.h) through a table of flat functions: this
// library's own, or those of another GDI+ implementation opened with dlopen. Such a library
// exports the same names as this one, so it must be opened in its own scope (RTLD_LOCAL) and
// bind its own calls to itself (RTLD_DEEPBIND): its names are then only reached through the
// table.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gdiplus/call_recorder.h"
#include "gdiplus/gdiplus_flat.h"

namespace tkgdip {

// The flat functions a replay calls, by the names the recording uses.
struct FlatApi {
  decltype(&::GdiplusStartup) Startup = nullptr;
  decltype(&::GdiplusShutdown) Shutdown = nullptr;
#define TKGDIP_API_ENTRY(name) decltype(&::Gdip##name) name = nullptr;
  TKGDIP_RECORDED_FLAT_FUNCTIONS(TKGDIP_API_ENTRY)
#undef TKGDIP_API_ENTRY
};

// This library's functions.
FlatApi OwnFlatApi();
// Every function looked up by its name in a library opened with dlopen; false, with the name of
// the first one missing, when the library lacks one.
bool LoadFlatApi(void* library, FlatApi& api, std::string* missing = nullptr);

struct ReplayResult {
  size_t calls = 0;    // calls made
  size_t failed = 0;   // calls that did not answer Ok
  size_t skipped = 0;  // calls that named an object the replay does not have
};

// Replays one recording, as often as asked, through one table. Fonts, font families and string formats made by the
// first replay are kept and used by the later ones, as a drawing surface keeps its fonts;
// every other object a replay makes and the recording leaves undeleted is deleted at its end.
// Graphics made on a device context or a window are made on a new bitmap of their size.
class FlatReplayer {
 public:
  explicit FlatReplayer(const FlatApi& api) : mApi(api) {}
  FlatReplayer(const FlatReplayer&) = delete;
  FlatReplayer& operator=(const FlatReplayer&) = delete;
  // Deletes the kept objects.
  ~FlatReplayer();

  ReplayResult Replay(const DrawingRecording& recording);

 private:
  enum class Kind { None, Graphics, Image, Matrix, Pen, Brush, Path, Family, Font, Format, SharedFormat };
  struct Made {
    void* object = nullptr;
    Kind kind = Kind::None;
  };
  void Call(const RecordedCall& call, ReplayResult& result);
  void* Object(uint32_t number) const;
  void Delete(const Made& made);
  void Keep(const RecordedCall& call, Kind kind, void* object, GpStatus status, ReplayResult& result);

  FlatApi mApi;
  std::vector<Made> mObjects;              // by recorded number, for the replay that runs
  std::map<uint32_t, Made> mKept;          // fonts, families and formats across replays
  std::set<uint32_t> mKeptBefore;          // those kept when the replay that runs began
  std::vector<void*> mSurfaces;            // bitmaps under graphics made on contexts and windows
  std::map<uint32_t, GraphicsState> mStates;  // recorded state to the state the replay got
};

}  // namespace tkgdip
