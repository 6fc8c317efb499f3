// Quimbal, the host's compatibility run-time, as the older plug-in interface uses it: relocatable
// handles (the host's own handles: a host that keeps its handles elsewhere installs a provider),
// pointer memory, the host's current window, 8-bit offscreen worlds that draw host pictures, and
// Mac-style file calls. Results are 16-bit OS error codes as on the platform it stands in for.
#pragma once

#include <cstdint>

extern "C" {

typedef char** QbHandle;
typedef int16_t QbErr;

constexpr QbErr qbNoErr = 0;
constexpr QbErr qbDirNotFound = -120;
constexpr QbErr qbFileNotFound = -43;
constexpr QbErr qbDuplicateFile = -48;
constexpr QbErr qbIOErr = -36;
constexpr QbErr qbParamErr = -50;
constexpr QbErr qbMemFull = -108;
constexpr QbErr qbBadFileRef = -51;

// ---- Handles (the roles of ordinals 383, 473, 250, 5001, 5002 and 586).
struct QbHandleProvider {
  void* context;
  QbHandle (*newHandle)(void* context, int32_t size);      // null when there is no memory
  bool (*setSize)(void* context, QbHandle handle, int32_t size);
  int32_t (*getSize)(void* context, QbHandle handle);      // -1 for an unknown handle
  void (*dispose)(void* context, QbHandle handle);
  void (*lock)(void* context, QbHandle handle);
  void (*unlock)(void* context, QbHandle handle);
};
// Handles come from the provider when one is installed (null: the run-time's own heap).
void qb_SetHandleProvider(const QbHandleProvider* provider);

QbHandle qb_NewHandle(int32_t size);
QbErr qb_SetHandleSize(QbHandle handle, int32_t size);
int32_t qb_GetHandleSize(QbHandle handle);
void qb_DisposeHandle(QbHandle handle);
void qb_HLock(QbHandle handle);
void qb_HUnlock(QbHandle handle);
QbErr qb_MemError();  // error of the last memory call

// ---- Pointer memory and byte copies (386, 1081, 252, 213).
char* qb_NewPtr(int32_t size);
char* qb_NewPtrClear(int32_t size);
void qb_DisposePtr(char* pointer);
void qb_BlockMove(const void* source, void* destination, int32_t count);

// ---- Windows (286, 7): the host's current window and its native window handle.
struct QbWindow;
typedef QbWindow* QbWindowRef;
void qb_SetCurrentNativeWindow(void* nativeWindow);  // the host says which window is current
QbWindowRef qb_GetCurrentWindow();                    // null when there is none
void* qb_GetNativeWindow(QbWindowRef window);

// ---- Rectangles and offscreen drawing (390, 582, 983, 587, 576, 621, 265, 259, 979, 982, 985,
// 980, 160).
struct QbRect {
  int16_t top, left, bottom, right;
};
struct QbRGB {
  uint16_t red, green, blue;
};
struct QbColorEntry {  // 8 bytes: value, then red, green, blue
  int16_t value;
  QbRGB rgb;
};
struct QbPixMap {
  char* baseAddr;
  int16_t rowBytes;  // high bit set: a pixel map
  QbRect bounds;
  int16_t pixelSize;
  QbColorEntry colorTable[256];
};
struct QbWorld;
typedef QbWorld* QbWorldRef;

void qb_OffsetRect(QbRect* rect, int16_t dh, int16_t dv);
void qb_GetWorld(QbWorldRef* world, void** device);
void qb_SetWorld(QbWorldRef world, void* device);
// An offscreen world of the depth (8 only) over the bounds, with the default colour table.
QbErr qb_NewWorld(QbWorldRef* world, int16_t depth, const QbRect* bounds);
void qb_DisposeWorld(QbWorldRef world);
// The eight classic colours: 30 white, 33 black, 205 red, 341 green, 409 blue, 273 cyan,
// 137 magenta, 69 yellow.
void qb_ForeColor(int32_t classicColor);
void qb_EraseRect(const QbRect* rect);  // fills with white in the current world
// Draws a host picture (an int16 size, the frame top, left, bottom, right, then drawing
// records) scaled into the rectangle of the current world.
void qb_DrawPicture(QbHandle picture, const QbRect* destination);
QbPixMap* qb_GetWorldPixMap(QbWorldRef world);
bool qb_LockPixels(QbPixMap* pixels);
void qb_UnlockPixels(QbPixMap* pixels);
char* qb_GetPixBaseAddr(QbPixMap* pixels);
void qb_CopyBits(const QbPixMap* source, QbPixMap* destination, const QbRect* sourceRect,
                 const QbRect* destinationRect, int16_t mode);

// Drawing records of a host picture after its 10-byte header, each introduced by an opcode:
//   0x00 end
//   0x01 fill rectangle: int16 top, left, bottom, right (picture coordinates), uint8 colour index
//   0x02 pixels: int16 top, left, bottom, right, then one colour index per pixel, rows top-down
constexpr uint8_t kQbPictEnd = 0x00;
constexpr uint8_t kQbPictFillRect = 0x01;
constexpr uint8_t kQbPictPixels = 0x02;

// ---- Files (955, 956, 957, 960, 580, 578). Paths are ANSI, as the host passes them; they are
// converted to UTF-8 for the file system.
struct QbFileSpec {
  char path[1024];  // UTF-8
};
QbErr qb_FSMakeFSSpec(int16_t volume, int32_t directory, const char* ansiPath, QbFileSpec* fileSpec);
QbErr qb_FSpCreate(const QbFileSpec* fileSpec, int32_t creator, int32_t fileType, int16_t script);
QbErr qb_FSpDelete(const QbFileSpec* fileSpec);
QbErr qb_FSpOpenDF(const QbFileSpec* fileSpec, int8_t permission, int16_t* refNum);
QbErr qb_FSWrite(int16_t refNum, int32_t* count, const void* buffer);
QbErr qb_FSClose(int16_t refNum);

}  // extern "C"
