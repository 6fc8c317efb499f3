// Host forms run as modal dialogs, and their variables and objects reached by name.
//
// Life cycle: PA_NewDialog; PA_OpenDialog; PA_DialTKBeginUpdateVariables, initial settings,
// PA_DialTKEndUpdateVariables; PA_DialTKWindowFromDialTK; PA_ModalDialog until it answers 1
// (validated) or 2 (cancelled); PA_CloseDialog.
//
// Every function sets sErrorCode to 0 after the host call (cleared rule) except
// PA_DialTKSetEnterable and PA_ModalDialog, which leave it untouched: failures show only in the
// values read back (0, 0.0, empty text).
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Being a plain void*, this type gives no compile-time protection: the window pointer that
// PA_DialTKWindowFromDialTK answers is also a void*, so passing a window where a dialog is
// expected compiles without a warning.
typedef void* PA_DialogRef;  // dialog reference from PA_NewDialog

// Life cycle.
PA_DialogRef PA_NewDialog();
#ifdef TK_CALENDAR_COPY
// With TK_CALENDAR_COPY defined, the opening call takes three more parameters and the modal call
// one more, none with a default, so a call written for one variant does not compile under the
// other. The macro has to be set alike for the callers and for the code defining these functions,
// or their signatures no longer match at link time.
int64_t PA_OpenDialog(PA_DialogRef dialog, const char16_t* form, const char16_t* title, uint8_t flag,
                      const int64_t* value, int16_t shortValue, int16_t param3);
// Same loop contract as the shorter form below: an answer other than 1 or 2 means the dialog is
// still running.
int16_t PA_ModalDialog(PA_DialogRef dialog, char16_t* buffer, int64_t param2);
#else
int64_t PA_OpenDialog(PA_DialogRef dialog, const char16_t* form, const char16_t* title, uint8_t flag);
// Meant to be called repeatedly, since one call does not run the dialog to its end. The buffer
// travels without a size, so the callee cannot check its capacity; 256 units cover the layer's
// text limit of 255 and a terminator. An sErrorCode seen after this call dates from an earlier
// one.
int16_t PA_ModalDialog(PA_DialogRef dialog, char16_t* buffer);
#endif
// Due after both outcomes, validated and cancelled. Values wanted from the form have to be read
// before this call, because the readers below need the live dialog reference.
void PA_CloseDialog(PA_DialogRef dialog);
void PA_DialTKDisposeEmptyDialog(PA_DialogRef dialog);

// Form variables and objects (name = the variable's or object's name).
void PA_DialTKSetEnable(PA_DialogRef dialog, const char16_t* name, uint8_t enabled);
// The variable's value, owned by the caller (PA_ClearVariable); undefined (kind 5) when the host
// answers none.
PA_VarBlock PA_DialTKGetVariable(PA_DialogRef dialog, const char16_t* name);
// The block is passed by value, but that copies only the structure itself: whatever its members
// point to is shared with the caller's block during the call.
void PA_DialTKSetVariable(PA_DialogRef dialog, const char16_t* name, PA_VarBlock variable);
// A result of 0 is ambiguous, as the variable may really hold 0 and sErrorCode is 0 either way.
// Where the difference matters, PA_DialTKGetVariable tells them apart: it answers kind 5 when
// there is no value.
int32_t PA_DialTKGetLong(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKSetLong(PA_DialogRef dialog, const char16_t* name, int32_t value);
double PA_DialTKGetReal(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKSetReal(PA_DialogRef dialog, const char16_t* name, double value);
// No capacity is passed, so the buffer must be sized for the layer's limit of 255 units plus the
// terminating 0. PA_DialTKGetText returns a PA_Unistring instead and needs no buffer.
void PA_DialTKGetString(PA_DialogRef dialog, const char16_t* name, char16_t* buffer);
void PA_DialTKSetString(PA_DialogRef dialog, const char16_t* name, const char16_t* text);
void PA_DialTKSetPicture(PA_DialogRef dialog, const char16_t* name, HostPicture picture);
// Keep the answer in an int64_t until PA_DialTKRestoreVariables receives it for the same dialog;
// storing it in a 32-bit variable would drop the upper half of the token.
int64_t PA_DialTKSaveVariables(PA_DialogRef dialog);
void PA_DialTKRestoreVariables(PA_DialogRef dialog, int64_t token);
// The three element readers share the ambiguity of the plain ones: 0, 0.0 or an empty text can be
// a stored element or a failed read. PA_DialTKGetArraySize gives the count to check an element
// number against first.
double PA_DialTKGetArrayReal(PA_DialogRef dialog, const char16_t* name, int32_t element);
void PA_DialTKGetArrayString(PA_DialogRef dialog, const char16_t* name, char16_t* buffer,
                             int32_t element);
int32_t PA_DialTKGetArrayLong(PA_DialogRef dialog, const char16_t* name, int32_t element);
// The procedure is an untyped pointer, so the compiler cannot check its signature against what the
// host calls. userValue is 64 bits wide, enough to carry a pointer to the caller's own state,
// which must then outlive the area's use of it.
void PA_DialTKSetAreaHandler(PA_DialogRef dialog, const char16_t* name, int64_t userValue,
                             void* procedure);
void PA_DialTKGetVariableRect(PA_DialogRef dialog, const char16_t* name, PA_AreaRect* rect);
void PA_DialTKSetArrayTextFromResource(PA_DialogRef dialog, const char16_t* name, int16_t id);
void PA_DialTKSetArrayTextFromTableList(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKSetArrayTextFromFieldList(PA_DialogRef dialog, const char16_t* name, int16_t table);
// Initial settings belong between this call and PA_DialTKEndUpdateVariables, before the first
// PA_ModalDialog. An early return between the two would leave the update open.
void PA_DialTKBeginUpdateVariables(PA_DialogRef dialog);
void PA_DialTKEndUpdateVariables(PA_DialogRef dialog);
void PA_DialTKNewArrayString(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKSetArrayString(PA_DialogRef dialog, const char16_t* name, const char16_t* text,
                             int32_t element);
// Day comes first, then month, then year. All three are int16_t, so swapped arguments compile
// unnoticed: 3, 12, 2001 is 3 December, while 12, 3, 2001 is 12 March.
void PA_DialTKSetDate(PA_DialogRef dialog, const char16_t* name, int16_t day, int16_t month,
                      int16_t year);
void PA_DialTKGetDate(PA_DialogRef dialog, const char16_t* name, int16_t* day, int16_t* month,
                      int16_t* year);
void PA_DialTKShowHideVariable(PA_DialogRef dialog, const char16_t* name, uint8_t visible);
void PA_DialTKGotoPage(PA_DialogRef dialog, int16_t page);
int16_t PA_DialTKGetCurrentPage(PA_DialogRef dialog);
void PA_DialTKNewTableFieldHList(PA_DialogRef dialog, const char16_t* name, int16_t table,
                                 int16_t field, uint8_t a, uint8_t b, uint8_t c);
void PA_DialTKDisposeHList(PA_DialogRef dialog, const char16_t* name);
// Every result comes back through a pointer, including two texts passed without a capacity. Note
// the widths: c is 64 bits while a, b, d and e are 16, so a pointer to a smaller variable must not
// be cast to fit.
void PA_DialTKGetDragInfo(PA_DialogRef dialog, char16_t* first, int16_t* a, int16_t* b, int64_t* c,
                          char16_t* second, int16_t* d, int16_t* e);
void PA_DialTKGetTableFieldHListCurrent(PA_DialogRef dialog, const char16_t* name, int16_t* table,
                                        int16_t* field);
void PA_DialTKNewArrayLong(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKSetArrayLong(PA_DialogRef dialog, const char16_t* name, int32_t value, int32_t element);
void PA_DialTKSetArrayTextFromTTR(PA_DialogRef dialog, const char16_t* name, const PA_Unistring* text);
int32_t PA_DialTKGetArraySize(PA_DialogRef dialog, const char16_t* name);
// position and count are both int32_t and easily swapped: the starting place comes first, the
// number of elements second.
void PA_DialTKDeleteArrayElements(PA_DialogRef dialog, const char16_t* name, int32_t position,
                                  int32_t count);
void PA_DialTKRedrawExternalArea(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKNewArrayPicture(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKSetArrayPicture(PA_DialogRef dialog, const char16_t* name, HostPicture picture,
                              int32_t element);
void PA_DialTKSetArrayPictureFromResources(PA_DialogRef dialog, const char16_t* name, int64_t value,
                                           int32_t element);
// This setter does not clear sErrorCode, so a value found there afterwards says nothing about
// whether the change was made.
void PA_DialTKSetEnterable(PA_DialogRef dialog, const char16_t* name, uint8_t enterable);
// The bound is a double even for whole-number variables; this loses nothing, since a double holds
// every int32_t exactly. Dates have their own pair of calls, taking day, month and year.
void PA_DialTKSetMin(PA_DialogRef dialog, const char16_t* name, double value);
void PA_DialTKSetMinDate(PA_DialogRef dialog, const char16_t* name, int16_t day, int16_t month,
                         int16_t year);
void PA_DialTKSetMax(PA_DialogRef dialog, const char16_t* name, double value);
void PA_DialTKSetMaxDate(PA_DialogRef dialog, const char16_t* name, int16_t day, int16_t month,
                         int16_t year);
// One 64-bit value for the dialog as a whole, with no name to tell several apart: code sharing a
// dialog has to agree on who uses it, since a second set is aimed at the same place.
void PA_DialTKSetUserData(PA_DialogRef dialog, int64_t value);
int64_t PA_DialTKGetUserData(PA_DialogRef dialog);
// The value is a byte, not a bool, because two values cannot describe three states. Wider
// arguments are cut to their low 8 bits, so 256 would arrive as 0.
void PA_DialTKSet3StatesCheckBox(PA_DialogRef dialog, const char16_t* name, uint8_t value);
PA_DialogRef PA_DialTKDialTKFromWindow(void* window);
void* PA_DialTKWindowFromDialTK(PA_DialogRef dialog);
void PA_DialTKSetTableFieldHListCurrent(PA_DialogRef dialog, const char16_t* name, int16_t table,
                                        int16_t field);
PA_Unistring PA_DialTKGetText(PA_DialogRef dialog, const char16_t* name);  // owned by the caller
void PA_DialTKSetText(PA_DialogRef dialog, const char16_t* name, const PA_Unistring* text);
void PA_DialTKNewArrayReal(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKSetArrayReal(PA_DialogRef dialog, const char16_t* name, double value, int32_t element);
void PA_DialTKSetEntryFilter(PA_DialogRef dialog, const char16_t* name, const char16_t* filter);
void PA_DialTKSetDisplayFormat(PA_DialogRef dialog, const char16_t* name, const char16_t* format);
void PA_DialTKNewArrayText(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKSetArrayText(PA_DialogRef dialog, const char16_t* name, const PA_Unistring* text,
                           int32_t element);
PA_Unistring PA_DialTKGetArrayText(PA_DialogRef dialog, const char16_t* name, int32_t element);
void PA_DialTKShowHideObject(PA_DialogRef dialog, const char16_t* name, uint8_t visible);
void PA_DialTKSetTime(PA_DialogRef dialog, const char16_t* name, int32_t time);
int32_t PA_DialTKGetTime(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKSetObjectTitle(PA_DialogRef dialog, const char16_t* name, const char16_t* title);
void PA_DialTKUpdateObjectTitle(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKSetVariableRect(PA_DialogRef dialog, const char16_t* name, PA_AreaRect rect);
void PA_DialTKAllowXResize(PA_DialogRef dialog, uint8_t allow);
void PA_DialTKAllowYResize(PA_DialogRef dialog, uint8_t allow);
void PA_DialTKGetWindowMinMaxInfo(PA_DialogRef dialog, int32_t* a, int32_t* b, int32_t* c,
                                  int32_t* d);
void PA_DialTKSetWindowSize(PA_DialogRef dialog, int32_t width, int32_t height);
// The value precedes the start element, and both are int32_t here, so the compiler does not catch
// a swap.
int32_t PA_DialTKFindArrayLong(PA_DialogRef dialog, const char16_t* name, int32_t value,
                               int32_t start);
int32_t PA_DialTKFindArrayReal(PA_DialogRef dialog, const char16_t* name, double value,
                               int32_t start);
void PA_DialTKGetLastObject(PA_DialogRef dialog, char16_t* buffer);
void PA_DialTKGotoVariable(PA_DialogRef dialog, const char16_t* name);
void PA_DialTKCancelValidate(PA_DialogRef dialog, uint8_t validate);
// Both positions are 16-bit, so an offset above 32767 in a long text cannot be expressed: 40000
// would arrive as -25536.
void PA_DialTKHighlightText(PA_DialogRef dialog, const char16_t* name, int16_t start, int16_t end);
