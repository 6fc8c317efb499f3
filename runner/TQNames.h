// Names of the host process variables that the runner declares and uses. They stand in for the
// method's local variables (arrays and pools) and carry parameter texts; their names are part of
// the runner's interface with host code, which may read them.
#pragma once

// One array element per local of the array kinds.
inline constexpr const char* TQ_LongArray = "sxl_TQ_LongLocals";      // C_LONGINT, C_INTEGER
inline constexpr const char* TQ_RealArray = "str_TQ_RealLocals";      // C_REAL
inline constexpr const char* TQ_TextArray = "stt_TQ_TextLocals";      // C_TEXT, C_STRING
inline constexpr const char* TQ_DateArray = "sd_TQ_DateLocals";       // C_DATE
inline constexpr const char* TQ_BooleanArray = "sf_TQ_BooleanLocals"; // C_BOOLEAN
inline constexpr const char* TQ_PictArray = "si_TQ_PictLocals";       // C_PICTURE
// How many variables of each pool have been handed out.
inline constexpr const char* TQ_BlobCount = "xl_TQ_BlobCount";
inline constexpr const char* TQ_TimeCount = "xl_TQ_TimeCount";
inline constexpr const char* TQ_PtrCount = "xl_TQ_PtrCount";
// Pool variables: the prefix followed by 1 to kTQPoolSize in decimal.
inline constexpr const char* TQ_Blob = "ob_TQ_Variable_";  // C_BLOB
inline constexpr const char* TQ_Time = "h_TQ_Variable_";   // C_TIME
inline constexpr const char* TQ_Ptr = "p_TQ_Variable_";    // C_POINTER
// Carries each parameter text into its assignment; defined once the declarations are made.
inline constexpr const char* TQ_Text_Var = "tt_TQ_Text_Var";
inline constexpr const char* TQ_HTML_Var = "TQHTML";
// The compiled line table's dump.
inline constexpr const char* TQ_MethodType = "sxl_TQ_MethodType";
inline constexpr const char* TQ_MethodLines = "stt_TQ_MethodLines";
inline constexpr const char* TQ_MethodTrue = "sxl_TQ_MethodTrue";
inline constexpr const char* TQ_MethodFalse = "sxl_TQ_MethodFalse";

inline constexpr int kTQPoolSize = 100;
