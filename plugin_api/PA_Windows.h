// Windows, user-interface services, the web server, editors, standard dialogs and picture
// conversion. A window reference is an opaque 8-byte value that travels in the handle field.
// Error rule per function (default: cleared).
#pragma once

#include <cstdint>

#include "PluginRecords.h"

typedef void* PA_WindowRef;

// Windows.
void PA_SetPluginWindowTitle(PA_WindowRef window, const char16_t* title);  // host error
PA_WindowRef PA_OpenPluginWindow(const char16_t* first, const char16_t* second, PA_AreaRect rect);
void PA_ClosePluginWindow(PA_WindowRef window);
int64_t PA_GetHWND(PA_WindowRef window);                                   // host error
PA_WindowRef PA_GetWindowPtr(PA_WindowRef window);                         // no call
PA_WindowRef PA_NewWindow(PA_AreaRect rect, int32_t first, int16_t second, const char16_t* title,
                          uint8_t third);
void PA_CloseWindow(PA_WindowRef window);
void PA_SetWindowFocusable(PA_WindowRef window, uint8_t focusable);
bool PA_IsWindowFocusable(PA_WindowRef window);                            // host error
PA_WindowRef PA_GetWindowFocused();
bool PA_IsWindowFocused(PA_WindowRef window);                              // host error
void PA_SetWindowFocused(PA_WindowRef window);
void PA_SetPluginAreaClipMode(PA_WindowRef window, uint8_t mode);          // host error

// User interface.
void PA_UpdateVariables();
int16_t PA_GetCurrentPage();                                               // host error
void* PA_GetCurrentTEHandle();
void PA_CreateTip(const PA_Unistring* text, uint8_t a, int16_t b, int16_t c, PA_AreaRect rect);
void PA_GotoArea(const char16_t* name);
void PA_UpdateEditMenu(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5,
                       uint8_t b6);

// Web server.
void PA_StartWebServer();
void PA_StopWebServer();
void PA_GetWebServerInfo(int32_t* first, int32_t* second);
void PA_SetWebTCPport(int32_t port);
void PA_GetWebContext(int32_t* first, int32_t* second, char16_t* buffer);
int32_t PA_GetWebTimeOut();
void PA_SetWebTimeOut(int32_t timeOut);
void PA_OpenURL(const PA_Unistring* url);

// Speller hooks of the word-processor plug-in.
void PA_InstallWordelSpeller(void* procedure);
void* PA_GetWordelSpellerProcPtr();

// Editors and standard dialogs.
void PA_AboutDialog();                                                     // untouched
bool PA_FormulaEditor(int16_t table, PA_Unistring* formula);
#ifdef TK_CALENDAR_COPY
void PA_Alert(const char16_t* message);
bool PA_Confirm(const char16_t* message);
#else
void PA_Alert(const char16_t* message, int64_t value);
bool PA_Confirm(const char16_t* message, int64_t value);
#endif
void PA_CharAlert(const char* message, int64_t value);
// The picture editor and the conversions below make no call when the picture cannot be copied
// into a handle (no memory, a negative size): they answer 0 and leave the copy's error.
int64_t PA_PictureEditor(const char16_t* title, const void* buffer, int32_t size);
bool PA_Request(void* a, void* b, void* c, void* d);
void PA_MethodEditor(const char16_t* name, int32_t line);                   // host error

// Picture conversion (-254): the answer from param1.
int64_t PA_ConvertPicture(const void* buffer, int32_t size, int32_t format);
int64_t PA_PictureToGIF(const void* buffer, int32_t size);
int64_t PA_PictureToEMF(const void* buffer, int32_t size);
