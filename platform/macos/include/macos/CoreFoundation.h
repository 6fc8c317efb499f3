// The CoreFoundation calls the updater makes (property lists, dictionaries, strings, URLs,
// data), over libplist. Objects are reference counted: Create/Copy calls hand out one
// reference that the caller releases with CFRelease; Get calls lend one.
#pragma once

#include <cstdint>

using Boolean = unsigned char;
using UInt8 = uint8_t;
using SInt32 = int32_t;
using CFIndex = long;
using CFOptionFlags = unsigned long;
using CFTypeID = unsigned long;
using CFStringEncoding = uint32_t;

struct __CFObject;
struct __CFString;
struct __CFURL;
struct __CFData;
struct __CFDictionary;
struct __CFAllocator;

using CFTypeRef = const void*;
using CFStringRef = const __CFString*;
using CFURLRef = const __CFURL*;
using CFDataRef = const __CFData*;
using CFDictionaryRef = const __CFDictionary*;
using CFMutableDictionaryRef = __CFDictionary*;
using CFPropertyListRef = CFTypeRef;
using CFAllocatorRef = const __CFAllocator*;
using CFArrayRef = const void*;

constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
constexpr CFStringEncoding kCFStringEncodingUnicode = 0x0100;  // UTF-16, host byte order
constexpr CFOptionFlags kCFPropertyListImmutable = 0;
constexpr CFOptionFlags kCFPropertyListMutableContainers = 1;  // dictionaries can be changed

// Error codes of CFURLCreateDataAndPropertiesFromResource.
constexpr SInt32 kCFURLUnknownError = -10;
constexpr SInt32 kCFURLResourceNotFoundError = -12;
constexpr SInt32 kCFURLResourceAccessViolationError = -13;

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
CFTypeID CFStringGetTypeID();
CFTypeID CFDictionaryGetTypeID();
CFTypeID CFDataGetTypeID();
CFTypeID CFURLGetTypeID();

CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text,
                                      CFStringEncoding encoding);
CFIndex CFStringGetLength(CFStringRef string);  // in UTF-16 units
// Copies the text with a terminating zero (one zero byte for UTF-8, one zero unit for UTF-16);
// false when it does not fit in bufferSize bytes.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* path,
                                                 CFIndex length, Boolean isDirectory);
// Reads the file the URL names into *resourceData; properties are not supported and come back
// null. False with an error code when it is no regular file or cannot be read.
Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef allocator, CFURLRef url,
                                                 CFDataRef* resourceData,
                                                 CFDictionaryRef* properties,
                                                 CFArrayRef desiredProperties, SInt32* errorCode);

CFIndex CFDataGetLength(CFDataRef data);
const UInt8* CFDataGetBytePtr(CFDataRef data);

// Writes the data to the file the URL names (through a temporary file beside it, renamed over it
// at the end, so a failed write leaves the old file); properties are not supported. False with
// an error code when the file cannot be written.
Boolean CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef data,
                                              CFDictionaryRef properties, SInt32* errorCode);

// Parses XML (or binary) property-list data; null with an error text when it is none. With
// kCFPropertyListMutableContainers a dictionary comes back mutable.
CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef allocator, CFDataRef data,
                                                  CFOptionFlags options, CFStringRef* errorString);
// The list as XML property-list data; null for an object that is no property list.
CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef list);

// The value under a text key, lent by the dictionary; null when absent.
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
// A new mutable dictionary holding the same keys and values (capacity 0: no limit).
CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity,
                                                     CFDictionaryRef dictionary);
// Sets the value under a text key; the stand-in keeps text values (a key or value that is no
// text changes nothing). A value lent before under that key is no longer valid.
void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value);
