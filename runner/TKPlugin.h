// Tovik, the method runner: four commands that seal method texts and run sealed or unsealed
// method text through the host, one statement or condition at a time.
//
//   TKPlugin.cpp          dispatcher, initialisation, the four commands, the run driver
//   TKPluginSeal.cpp      the seal: sum, sealing and verifying
//   TKPluginVariables.cpp the process variables that hold locals, and parameter assignment
//   TKPluginParser.cpp    text cleaning, line types, local declarations and their replacement
//   TKPluginCompiler.cpp  control structures into true and false successors
//   TKPluginExecutor.cpp  walking the compiled table through the host
#pragma once

#include <cstdint>

#include "TKPluginAPI.h"
#include "TQLocalVars.h"
#include "TQMethod.h"
#include "TQTypes.h"

// ---- Dispatcher and commands ----------------------------------------------------------------

// -1 initialises the runner's data (so does -200 when -1 has not come), -2 releases it, 1 to 4
// run the commands; every other selector does nothing.
void PluginMain(int32_t selector, PluginBlock* block);
void InitPlugin(PluginBlock* block);
void DeinitPlugin();
// Whether the runner's own data is allocated (for tests).
bool TQPluginDataAllocated();

// Each command may also answer 5 (eTQ_NoMemory) when the host refuses memory it needs, and 6
// (eTQ_ZeroUnit) for a method text holding U+0000, which it leaves as it is (and runs nothing).
void TQAppendChecksum(PluginBlock* block);  // command 1: 0, or 3 without a text
void TQRemoveChecksum(PluginBlock* block);  // command 2: 0, or 2 for a wrong seal
void TQRunText(PluginBlock* block);         // command 3: 0, 2 for a wrong seal, 4 (see below)
void TQRunTextRaw(PluginBlock* block);      // command 4: 0, or 4 (see below)

inline constexpr int kTQParameterCount = 15;  // $1 to $15, command parameters 3 to 17

// Runs a method text (seal already removed): declarations, parsing, parameters, compiling and
// executing, with both tables made and released here. A run inside another (started by host
// code the outer method runs) declares nothing again, whatever declareFlag says: the outer run's
// locals live in the process variables. Line feeds in text become carriage returns. Answers
// eTQ_OK, eTQ_ConditionFailed when a condition gave no boolean or a For loop could not step, or eTQ_NoMemory when the host refused memory before the method ran (then no line of it ran).
TQLong TQRunMethodText(PA_Unistring* text, TQLong declareFlag,
                       PA_Unistring* const parameters[kTQParameterCount]);

// ---- Seal -----------------------------------------------------------------------------------

// The seal constant plus count plus every unit read as a signed 16-bit number.
TQLong TQSealSum(const char16_t* units, TQLong count);
// Appends the text's seal (8 hexadecimal digits of its sum, least significant first); 3 for a
// null text, 5 (text unchanged) when the host refuses the memory, 6 (unchanged) for a text
// holding U+0000.
TQLong TQAddSum(PA_Unistring* text);
// Checks and removes the last 8 units as the seal of the rest: 0 removed (8 units that are the
// empty text's seal leave the empty text; any other text of 8 units or fewer stays unchanged),
// 2 wrong seal (unchanged), 5 the host refused the memory (unchanged), 6 (unchanged) for a text
// holding U+0000.
TQLong TQDelSum(PA_Unistring* text);

// ---- Process variables and parameters -------------------------------------------------------

// Declares the 315 process variables, unless declareFlag is not 0 and they already stand
// (tt_TQ_Text_Var holds a text; inside another run, it is defined at all). Stops at the first
// declaration the host refuses memory for (the refusal counted, TQMemory.h).
void InitTKVariables(TQLong declareFlag, bool insideRun = false);
// Assigns parameters[k] to the declared local "$k+1" (k from 0 to 14). Every assignment is built
// before any runs: false, and nothing assigned, when the host refused memory for one of them;
// false too when the carrier variable is not a text, when the host did not take a parameter's
// text into it, or when a run made inside that host call replaced it (the run must not go ahead:
// that local and the ones after it hold no parameter, or another run's).
[[nodiscard]] bool AssignParameters(TQLocalVarArray table,
                                    PA_Unistring* const parameters[kTQParameterCount]);
// Assigns value to the local of that name; nothing when the host refuses memory for it.
void SetParameterValue(TQLocalVarArray table, const char* name, PA_Unistring* value);
// Index of the first entry whose name equals name, or -1 (also for a null table).
TQLong FindInLocalVarArray(TQLocalVarArray table, const char16_t* name);

// ---- Text cleaning and local declarations ---------------------------------------------------

enum TQLineType : TQLong {
  eTQ_Statement = 0,
  eTQ_If = 1,
  eTQ_EndIf = 2,
  eTQ_While = 3,
  eTQ_EndLoop = 4,  // End While or End for
  eTQ_Repeat = 5,
  eTQ_Until = 6,
  eTQ_CaseOf = 7,
  eTQ_EndCase = 8,
  eTQ_Else = 9,
  eTQ_For = 10,
  eTQ_CaseBranch = 11,
  eTQ_Empty = 12,
};

// Splits the text at carriage returns, cleans and classifies each line, hands declarations to
// ParseLocalVariables and appends the other lines to the code-line table, then replaces the
// locals' names in the code. The text itself is not changed.
void ParseMethodText(PA_Unistring* text, TQMethodArray* lines, TQLocalVarArray* locals);
// Cuts comments, removes control characters (tabs only outside quoted texts) and outer blanks,
// and classifies the line by its prefix (keyword lines lose their keyword); returns the type.
TQLong CleanCodeLine(PA_Unistring* line);
// Cuts the line at the first occurrence of marker that stands outside quoted texts (inside one,
// a backslash escapes the unit after it, \" included).
void CullComments(PA_Unistring* line, const char16_t* marker);
// Enters each "$" name of a declaration line in the table with its storage and replacement.
void ParseLocalVariables(PA_Unistring* line, TQLocalVarArray* locals);
// Append name "{" n "}" (array element) or name n (pool variable); nothing for a null handle.
void BuildArrayUseHandle(HostHandle* handle, const char* name, TQLong n);
void BuildVariableUseHandle(HostHandle* handle, const char* name, TQLong n);
void ReplaceLocalsInCodeLines(TQMethodArray* lines, TQLocalVarArray* locals);

// ---- Control-structure compiler -------------------------------------------------------------

void ParseCodeLines(TQMethodArray table);
// Compile the line (a structure up to its closing line); answer the first line after it.
TQLong ParseCommand(TQMethodArray table, TQLong index);
TQLong Parse_If(TQMethodArray table, TQLong index);
TQLong Parse_Case(TQMethodArray table, TQLong index);
TQLong Parse_Repeat(TQMethodArray table, TQLong index);
TQLong Parse_While(TQMethodArray table, TQLong index);
TQLong Parse_For(TQMethodArray table, TQLong index);

// ---- Executor -------------------------------------------------------------------------------

// Runs the table from line 0 until a successor leaves it. Answers eTQ_OK, or
// eTQ_ConditionFailed when a condition's evaluation failed (host error, or a result that is not
// a boolean): that condition counts as false and the run stops there. A For loop's increment
// that the host refuses ends the loop when the counter's next value lies outside the longint
// range, and otherwise stops the run in the same way.
TQLong ExecuteMethod(TQMethodArray table);
// Runs line index and answers the next line (index itself when it is not below the count).
// conditionFailed, when given, is set when the line was a condition whose evaluation failed, or
// a For loop's increment refused with the counter's next value in range.
TQLong ExecuteLine(TQMethodArray table, TQLong index, bool* conditionFailed = nullptr);
// Appends every line to the four dump arrays (type, code, true and false successor); an array the
// host cannot grow is left as it was, the refusal counted (TQMemory.h).
void DumpMethodLines(TQMethodArray table);
