// Records that cross between a plug-in module and the TK host.
//
// Every record is packed to 2 bytes, in native (little-endian) order, with a static_assert on
// its size and on every offset the host relies on. Read unaligned members through the member
// or memcpy, never through a pointer to the member.
#pragma once

#include <cstddef>
#include <cstdint>

struct HostCallBlock;

// Relocatable host memory: a pointer to a pointer to the data.
typedef char** HostHandle;
// Opaque reference to a host picture.
typedef void* HostPicture;

// The host callback kept in gCallTK: (selector, block), no result.
typedef void (*HostCallback)(int32_t selector, HostCallBlock* block);

#pragma pack(push, 2)

// ---------------------------------------------------------------------------------------------
// Initialisation handshake (selectors -1 and -200). The callback slot is stored as an integer of
// the layout's width so that each layout is the same whatever the build's pointer width.

// Current interface, 64-bit modules.
struct PackInitBlock {
  int32_t hostVersion;      // low 16 bits, unsigned, are compared with 5120 by modules that choose
  uint8_t reserved[16];
  int32_t answeredVersion;  // written by the module
  uint64_t callback;        // HostCallback
};
static_assert(sizeof(PackInitBlock) == 32);
static_assert(offsetof(PackInitBlock, hostVersion) == 0);
static_assert(offsetof(PackInitBlock, answeredVersion) == 20);
static_assert(offsetof(PackInitBlock, callback) == 24);

// Current interface, 32-bit modules.
struct PackInitBlock32 {
  int32_t hostVersion;
  uint8_t reserved[12];
  int32_t answeredVersion;
  uint32_t callback;
};
static_assert(sizeof(PackInitBlock32) == 24);
static_assert(offsetof(PackInitBlock32, answeredVersion) == 16);
static_assert(offsetof(PackInitBlock32, callback) == 20);

// Older interface (64-bit, entry point TeskPack): the callback sits unaligned at 12.
struct PackInitBlockLegacy {
  int32_t hostVersion;
  uint8_t reserved[8];
  uint64_t callback;
  int32_t answeredVersion;
};
static_assert(sizeof(PackInitBlockLegacy) == 24);
static_assert(offsetof(PackInitBlockLegacy, callback) == 12);
static_assert(offsetof(PackInitBlockLegacy, answeredVersion) == 20);

// ---------------------------------------------------------------------------------------------
// What the entry point hands to the module's dispatcher for one call.
struct PluginBlock {
  void** parameters;  // parameter i (from 1) at index i-1
  void* result;       // the 8-byte result slot
  void* data;         // passed by the host, read by no module
};
static_assert(sizeof(PluginBlock) == 3 * sizeof(void*));
static_assert(offsetof(PluginBlock, result) == sizeof(void*));
static_assert(offsetof(PluginBlock, data) == 2 * sizeof(void*));

// ---------------------------------------------------------------------------------------------
// The host's Unicode string. Only the host creates, replaces and frees one.
struct PA_Unistring {
  int32_t length;    // UTF-16 units
  char16_t* text;    // belongs to the host
  int32_t reserved1; // carried along unchanged
  int32_t reserved2;
};

#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(sizeof(PA_Unistring) == 20);
static_assert(offsetof(PA_Unistring, length) == 0);
static_assert(offsetof(PA_Unistring, text) == 4);
static_assert(offsetof(PA_Unistring, reserved1) == 12);
static_assert(offsetof(PA_Unistring, reserved2) == 16);

// ---------------------------------------------------------------------------------------------
// Host call blocks. The older 426-byte block is the tail of the current 1522-byte block from the
// table field on; one field list serves both so they cannot drift apart.
#define TK_CALL_BLOCK_TAIL_FIELDS                                                             \
  int16_t table;            /* table number */                                                \
  int16_t field;            /* field number */                                                \
  int32_t record;           /* record number, also the marker of the method calls */         \
  uint8_t option1;          /* flag in or out */                                              \
  uint8_t option2;          /* flag in */                                                     \
  uint8_t string8[256];     /* length byte, then up to 255 bytes */                           \
  void* handle;             /* HostHandle or other handle, in or out */                       \
  int16_t error;            /* error word of the call */                                      \
  int64_t param1;           /* sub-operation of multiplexed selectors; first value */         \
  int64_t param2;                                                                              \
  int64_t param3;           /* four-character request codes */                                \
  int64_t param4;           /* structure mode of table and field calls */                     \
  double real;                                                                                 \
  int16_t reserved584;                                                                         \
  int16_t day;                                                                                 \
  int16_t month;                                                                               \
  int16_t year;                                                                                \
  int32_t longValue;        /* longint or time */                                             \
  int16_t shortValue;       /* command number, short fields */                                \
  uint8_t byteValue;                                                                           \
  uint8_t reserved593[81];                                                                     \
  int16_t fieldFlag;        /* -1 for the blob field calls */                                 \
  void* fieldHandle;        /* handle of a blob or picture field */                           \
  uint8_t flag;             /* flag byte of PA_SetVariable */                                 \
  uint8_t reserved5EF;                                                                         \
  int16_t criteriaCount;    /* 50-byte criteria that follow the block */

struct HostCallBlock {
  char16_t text1[256];      // names in, texts out; at most 255 units and a 0
  char16_t text2[256];      // second text
  PA_Unistring unistring;
  int32_t reserved414;
  int64_t reserved418;      // set to 0 by PA_Detokenize
  int64_t reserved420;
  HostPicture picture;
  void* pointer1;           // pointer argument
  void* pointer2;           // second pointer argument
  int64_t reserved440;
  TK_CALL_BLOCK_TAIL_FIELDS
};

struct LegacyCallBlock {
  TK_CALL_BLOCK_TAIL_FIELDS
};

static_assert(sizeof(HostCallBlock) == 1522);
static_assert(offsetof(HostCallBlock, text1) == 0x000);
static_assert(offsetof(HostCallBlock, text2) == 0x200);
static_assert(offsetof(HostCallBlock, unistring) == 0x400);
static_assert(offsetof(HostCallBlock, unistring.length) == 0x400);
static_assert(offsetof(HostCallBlock, unistring.text) == 0x404);
static_assert(offsetof(HostCallBlock, unistring.reserved1) == 0x40C);
static_assert(offsetof(HostCallBlock, unistring.reserved2) == 0x410);
static_assert(offsetof(HostCallBlock, reserved414) == 0x414);
static_assert(offsetof(HostCallBlock, reserved418) == 0x418);
static_assert(offsetof(HostCallBlock, reserved420) == 0x420);
static_assert(offsetof(HostCallBlock, picture) == 0x428);
static_assert(offsetof(HostCallBlock, pointer1) == 0x430);
static_assert(offsetof(HostCallBlock, pointer2) == 0x438);
static_assert(offsetof(HostCallBlock, reserved440) == 0x440);
static_assert(offsetof(HostCallBlock, table) == 0x448);
static_assert(offsetof(HostCallBlock, field) == 0x44A);
static_assert(offsetof(HostCallBlock, record) == 0x44C);
static_assert(offsetof(HostCallBlock, option1) == 0x450);
static_assert(offsetof(HostCallBlock, option2) == 0x451);
static_assert(offsetof(HostCallBlock, string8) == 0x452);
static_assert(offsetof(HostCallBlock, handle) == 0x552);
static_assert(offsetof(HostCallBlock, error) == 0x55A);
static_assert(offsetof(HostCallBlock, param1) == 0x55C);
static_assert(offsetof(HostCallBlock, param2) == 0x564);
static_assert(offsetof(HostCallBlock, param3) == 0x56C);
static_assert(offsetof(HostCallBlock, param4) == 0x574);
static_assert(offsetof(HostCallBlock, real) == 0x57C);
static_assert(offsetof(HostCallBlock, reserved584) == 0x584);
static_assert(offsetof(HostCallBlock, day) == 0x586);
static_assert(offsetof(HostCallBlock, month) == 0x588);
static_assert(offsetof(HostCallBlock, year) == 0x58A);
static_assert(offsetof(HostCallBlock, longValue) == 0x58C);
static_assert(offsetof(HostCallBlock, shortValue) == 0x590);
static_assert(offsetof(HostCallBlock, byteValue) == 0x592);
static_assert(offsetof(HostCallBlock, reserved593) == 0x593);
static_assert(offsetof(HostCallBlock, fieldFlag) == 0x5E4);
static_assert(offsetof(HostCallBlock, fieldHandle) == 0x5E6);
static_assert(offsetof(HostCallBlock, flag) == 0x5EE);
static_assert(offsetof(HostCallBlock, reserved5EF) == 0x5EF);
static_assert(offsetof(HostCallBlock, criteriaCount) == 0x5F0);

// Offset of the older block inside the current one.
constexpr size_t kLegacyBlockOffset = 0x448;
static_assert(sizeof(LegacyCallBlock) == 426);
static_assert(sizeof(HostCallBlock) - kLegacyBlockOffset == sizeof(LegacyCallBlock));
static_assert(offsetof(LegacyCallBlock, table) == 0x000);
static_assert(offsetof(LegacyCallBlock, field) == 0x002);
static_assert(offsetof(LegacyCallBlock, record) == 0x004);
static_assert(offsetof(LegacyCallBlock, string8) == 0x00A);
static_assert(offsetof(LegacyCallBlock, handle) == 0x10A);
static_assert(offsetof(LegacyCallBlock, error) == 0x112);
static_assert(offsetof(LegacyCallBlock, param1) == 0x114);
static_assert(offsetof(LegacyCallBlock, param2) == 0x11C);
static_assert(offsetof(LegacyCallBlock, param3) == 0x124);
static_assert(offsetof(LegacyCallBlock, param4) == 0x12C);
static_assert(offsetof(LegacyCallBlock, criteriaCount) == 0x5F0 - kLegacyBlockOffset);

// The older interface passes 16-bit selectors.
typedef void (*LegacyHostCallback)(int16_t selector, LegacyCallBlock* block);

// ---------------------------------------------------------------------------------------------
// Host variables. PA_VariableKind numbers the kind byte of a PA_VarBlock.
enum PA_VariableKind : uint8_t {
  eVK_Real = 1,
  eVK_TableFieldReference = 3,
  eVK_Date = 4,
  eVK_Undefined = 5,
  eVK_Boolean = 6,
  eVK_Integer = 8,
  eVK_Longint = 9,
  eVK_Picture = 10,
  eVK_Time = 11,
  eVK_ArrayOfArrays = 13,
  eVK_ArrayReal = 14,
  eVK_ArrayInteger = 15,
  eVK_ArrayLongint = 16,
  eVK_ArrayDate = 17,
  eVK_ArrayPicture = 19,
  eVK_ArrayPointer = 20,
  eVK_ArrayBoolean = 22,
  eVK_Pointer = 23,
  eVK_Blob = 30,
  eVK_ArrayBlob = 31,
  eVK_ArrayTime = 32,
  eVK_Text = 33,
  eVK_ArrayText = 34,
  // Older kinds: 0, 2 and 24 read as text, 18 and 21 as text arrays.
  eVK_OlderText0 = 0,
  eVK_OlderText2 = 2,
  eVK_OlderText24 = 24,
  eVK_OlderTextArray18 = 18,
  eVK_OlderTextArray21 = 21,
};

struct PA_VarDate {
  int16_t day;
  int16_t month;
  int16_t year;
};

struct PA_VarTableField {
  int16_t field;
  int16_t table;
  int16_t zero;  // not copied by record copies
};

struct PA_VarArray {
  int32_t count;         // elements 1..count; element 0 exists too
  HostHandle elements;
  int16_t current;
};

struct PA_VarBlob {
  int32_t size;
  HostHandle handle;
};

union PA_VarValue {
  double real;
  PA_VarTableField tableField;
  PA_VarDate date;
  uint8_t boolean;
  int32_t longint;
  HostPicture picture;
  int32_t time;
  PA_VarArray array;
  void* pointer;
  PA_VarBlob blob;
  PA_Unistring text;
  uint8_t bytes[258];
};

struct PA_VarBlock {
  uint8_t kind;       // PA_VariableKind, or a scope code when reference is 1
  uint8_t reference;  // 0 for a value, 1 for a reference or a query operator
  PA_VarValue value;
};

static_assert(sizeof(PA_VarValue) == 258);
static_assert(sizeof(PA_VarBlock) == 260);
static_assert(offsetof(PA_VarBlock, kind) == 0);
static_assert(offsetof(PA_VarBlock, reference) == 1);
static_assert(offsetof(PA_VarBlock, value) == 2);
static_assert(offsetof(PA_VarBlock, value.date.month) == 4);
static_assert(offsetof(PA_VarBlock, value.date.year) == 6);
static_assert(offsetof(PA_VarBlock, value.tableField.table) == 4);
static_assert(offsetof(PA_VarBlock, value.array.count) == 2);
static_assert(offsetof(PA_VarBlock, value.array.elements) == 6);
static_assert(offsetof(PA_VarBlock, value.array.current) == 14);
static_assert(offsetof(PA_VarBlock, value.blob.size) == 2);
static_assert(offsetof(PA_VarBlock, value.blob.handle) == 6);
static_assert(offsetof(PA_VarBlock, value.text) == 2);

// The host's pointer record (to a variable, a table or a field).
struct PA_PointerBlock {
  uint8_t pointerKind;  // 1 for a pointer to a variable
  uint8_t scope;        // 0 to 3 for a variable pointer
  union {
    struct {
      int16_t field;
      int16_t table;
    } tableField;
    struct {
      uint8_t identification[32];
      int32_t word34;
      int32_t word38;
    } variable;
  } target;
};
static_assert(sizeof(PA_PointerBlock) == 42);
static_assert(offsetof(PA_PointerBlock, scope) == 1);
static_assert(offsetof(PA_PointerBlock, target.tableField.field) == 2);
static_assert(offsetof(PA_PointerBlock, target.tableField.table) == 4);
static_assert(offsetof(PA_PointerBlock, target.variable.identification) == 2);
static_assert(offsetof(PA_PointerBlock, target.variable.word34) == 34);
static_assert(offsetof(PA_PointerBlock, target.variable.word38) == 38);

// ---------------------------------------------------------------------------------------------
// Array kinds. An array record's value is a header (count n, element handle, current element);
// the handle holds elements 0 to n, booleans one bit each. The older text-array kinds 18 and 21
// read as text arrays through UnifyVarKind but are not array kinds themselves: nothing reads
// their header.

// Bytes of the header: count, element handle, current element.
constexpr size_t kArrayHeaderBytes = 14;
static_assert(offsetof(PA_VarBlock, value.array.current) + sizeof(int16_t) ==
              offsetof(PA_VarBlock, value) + kArrayHeaderBytes);

// An element of an array of arrays: the first bytes of an array record (kind, reference byte,
// header); a nested array is read into a whole record, never used in place.
constexpr size_t kNestedArrayBytes = offsetof(PA_VarBlock, value) + kArrayHeaderBytes;
static_assert(kNestedArrayBytes == 16);

// Whether a record of the kind holds an array header.
constexpr bool IsArrayKind(uint8_t kind) {
  switch (kind) {
    case eVK_ArrayOfArrays:
    case eVK_ArrayReal:
    case eVK_ArrayInteger:
    case eVK_ArrayLongint:
    case eVK_ArrayDate:
    case eVK_ArrayPicture:
    case eVK_ArrayPointer:
    case eVK_ArrayBoolean:
    case eVK_ArrayBlob:
    case eVK_ArrayTime:
    case eVK_ArrayText:
      return true;
    default:
      return false;
  }
}

// Bytes per element of an array kind. Booleans are bits and answer 0, as does every kind that
// is not an array.
constexpr int32_t ArrayElementSize(uint8_t kind) {
  switch (kind) {
    case eVK_ArrayOfArrays:
      return static_cast<int32_t>(kNestedArrayBytes);
    case eVK_ArrayReal:
      return static_cast<int32_t>(sizeof(double));
    case eVK_ArrayPicture:
      return static_cast<int32_t>(sizeof(HostPicture));
    case eVK_ArrayInteger:
      return static_cast<int32_t>(sizeof(int16_t));
    case eVK_ArrayLongint:
    case eVK_ArrayTime:
      return static_cast<int32_t>(sizeof(int32_t));
    case eVK_ArrayDate:
      return static_cast<int32_t>(sizeof(PA_VarDate));
    case eVK_ArrayPointer:
      return static_cast<int32_t>(sizeof(PA_PointerBlock));
    case eVK_ArrayBlob:
      return static_cast<int32_t>(sizeof(PA_VarBlob));
    case eVK_ArrayText:
      return static_cast<int32_t>(sizeof(PA_Unistring));
    default:
      return 0;
  }
}

// Bytes of element storage for elements 0 to count (booleans: one bit each, rounded up to whole
// bytes); -1 when the count is negative or the kind is not an array.
constexpr int64_t ArrayStorageBytes(uint8_t kind, int64_t count) {
  if (count < 0 || !IsArrayKind(kind)) return -1;
  if (kind == eVK_ArrayBoolean) return (count + 1 + 7) / 8;
  return (count + 1) * ArrayElementSize(kind);
}

// The element sizes are the host's: each kind's element at index x size in the element handle.
static_assert(ArrayElementSize(eVK_ArrayOfArrays) == 16);
static_assert(ArrayElementSize(eVK_ArrayReal) == 8 && ArrayElementSize(eVK_ArrayPicture) == 8);
static_assert(ArrayElementSize(eVK_ArrayInteger) == 2);
static_assert(ArrayElementSize(eVK_ArrayLongint) == 4 && ArrayElementSize(eVK_ArrayTime) == 4);
static_assert(ArrayElementSize(eVK_ArrayDate) == 6);
static_assert(ArrayElementSize(eVK_ArrayPointer) == 42);
static_assert(ArrayElementSize(eVK_ArrayBlob) == 12);
static_assert(ArrayElementSize(eVK_ArrayText) == 20);
static_assert(ArrayStorageBytes(eVK_ArrayBoolean, 7) == 1 && ArrayStorageBytes(eVK_ArrayBoolean, 8) == 2);
static_assert(ArrayStorageBytes(eVK_ArrayText, 2) == 60 && ArrayStorageBytes(eVK_ArrayText, -1) == -1);
static_assert(!IsArrayKind(eVK_OlderTextArray18) && !IsArrayKind(eVK_OlderTextArray21));
// Every array kind but booleans has an element size, and no other kind has one.
static_assert([] {
  for (int kind = 0; kind < 256; ++kind) {
    const auto k = static_cast<uint8_t>(kind);
    if (IsArrayKind(k) != (k == eVK_ArrayBoolean || ArrayElementSize(k) > 0)) return false;
  }
  return true;
}());

// ---------------------------------------------------------------------------------------------
// Plug-in areas.
struct PA_AreaEventBlock {
  int16_t eventCode;
  int64_t value;       // reply code written by the module, or a pointer or value from the host
  int32_t longValue;   // event time in ticks, activation flag, page entered...
  int16_t vertical;    // vertical position, or the visibility flag
  int16_t horizontal;  // horizontal position, or the page left
  int16_t reply;       // modifier word on mouse and key events, reply word of some events
};
static_assert(sizeof(PA_AreaEventBlock) == 20);
static_assert(offsetof(PA_AreaEventBlock, value) == 2);
static_assert(offsetof(PA_AreaEventBlock, longValue) == 10);
static_assert(offsetof(PA_AreaEventBlock, vertical) == 14);
static_assert(offsetof(PA_AreaEventBlock, horizontal) == 16);
static_assert(offsetof(PA_AreaEventBlock, reply) == 18);

// The host's area-properties record, pointed to by the event record's value field during events
// 16, 26, 600 and 602. The reference layer copies its first 76 bytes, the calendar copy 80.
struct PA_AreaPropertiesBlock {
  int16_t firstWord;
  uint8_t reserved2[14];
  void* advancedData;        // the module's design-time data (PA_SetAdvancedProperties)
  int32_t advancedSize;
  uint8_t reserved28;
  uint8_t offscreen;         // non-zero: drawing goes into a picture or a printout
  int16_t page;              // form page of the area, 0 for all pages
  uint8_t reserved32[18];
  int64_t drawingContext;    // macOS drawing context
  uint8_t reserved58[4];
  int64_t window;            // Windows window handle
  int64_t deviceContext;     // Windows device context
  uint8_t reserved78[2];
};
static_assert(sizeof(PA_AreaPropertiesBlock) == 80);
static_assert(offsetof(PA_AreaPropertiesBlock, advancedData) == 16);
static_assert(offsetof(PA_AreaPropertiesBlock, advancedSize) == 24);
static_assert(offsetof(PA_AreaPropertiesBlock, offscreen) == 29);
static_assert(offsetof(PA_AreaPropertiesBlock, page) == 30);
static_assert(offsetof(PA_AreaPropertiesBlock, drawingContext) == 50);
static_assert(offsetof(PA_AreaPropertiesBlock, window) == 62);
static_assert(offsetof(PA_AreaPropertiesBlock, deviceContext) == 70);

// Bytes of the properties record that PA_GetPluginProperties copies.
#ifdef TK_CALENDAR_COPY
constexpr size_t kAreaPropertiesCopySize = 80;
#else
constexpr size_t kAreaPropertiesCopySize = 76;
#endif

// The host's drag record, pointed to by the event record's value field during events 80 to 82.
struct PA_DragInfoBlock {
  int64_t value;             // the dragged value
  uint8_t reserved8[18];
  int16_t sourceProcess;     // process the drag comes from
  uint8_t reserved28[4];
  int16_t vertical;          // pointer position in screen coordinates
  int16_t horizontal;
  uint8_t reserved36[4];
  uint8_t isVariable;        // non-zero when a variable is dragged
  uint8_t reserved41[33];
  int16_t field;             // field number of a dragged field
  int16_t table;             // table number of a dragged table or field
  int64_t context;           // drag context (names the drag's pasteboard)
};
static_assert(sizeof(PA_DragInfoBlock) == 86);
static_assert(offsetof(PA_DragInfoBlock, sourceProcess) == 26);
static_assert(offsetof(PA_DragInfoBlock, vertical) == 32);
static_assert(offsetof(PA_DragInfoBlock, horizontal) == 34);
static_assert(offsetof(PA_DragInfoBlock, isVariable) == 40);
static_assert(offsetof(PA_DragInfoBlock, field) == 74);
static_assert(offsetof(PA_DragInfoBlock, table) == 76);
static_assert(offsetof(PA_DragInfoBlock, context) == 78);
#endif  // 64-bit records

struct PA_AreaRect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
static_assert(sizeof(PA_AreaRect) == 8);
static_assert(offsetof(PA_AreaRect, left) == 2);
static_assert(offsetof(PA_AreaRect, bottom) == 4);
static_assert(offsetof(PA_AreaRect, right) == 6);

#pragma pack(pop)

// API versions a module answers in the handshake.
constexpr int32_t kAPIVersion5120 = 5120;  // 0x1400
constexpr int32_t kAPIVersion1632 = 1632;  // 0x0660

// A four-character code: the int32 whose bytes, from the most significant, are the letters.
constexpr int32_t FourCharCode(const char (&code)[5]) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}
