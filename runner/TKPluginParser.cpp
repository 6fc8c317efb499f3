// From method text to a table of classified lines: splitting, comment and blank removal, line
// types by prefix, local declarations with their storage in host process variables, and the
// replacement of the locals' names in the code.
#include <cstdint>
#include <string>

#include "TKPlugin.h"
#include "TQHostWrites.h"
#include "TQMemory.h"
#include "TQNames.h"
#include "Utilities.h"

namespace {

std::u16string Wide(const char* text) {
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Line keywords in the order they are tested; the first that matches decides. A keyword that
// takes a condition or an argument list matches when its word is followed by blanks, or none,
// and then "("; the code kept is the parenthesised rest. A keyword that takes no code matches
// only the whole line (a variable such as Elsewhere or Repeater begins with one). A blank
// inside a keyword stands for a run of blanks: "If  (x)" and "End  if" are the same lines as
// "If (x)" and "End if", and left unrecognised they ran the If's body whatever its condition, or
// left the If open so that the rest of the method was skipped.
struct LineKeyword {
  const char16_t* keyword;
  TQLong type;
  bool takesCode;
};
constexpr LineKeyword kLineKeywords[] = {
    {u"Case of", eTQ_CaseOf, false},    {u"If", eTQ_If, true},
    {u"Repeat", eTQ_Repeat, false},     {u"While", eTQ_While, true},
    {u"Else", eTQ_Else, false},         {u"End if", eTQ_EndIf, false},
    {u"Until", eTQ_Until, true},        {u"End While", eTQ_EndLoop, false},
    {u"End Case", eTQ_EndCase, false},  {u"For", eTQ_For, true},
    {u"End for", eTQ_EndLoop, false},   {u":", eTQ_CaseBranch, true},
};

// The position after the blanks that start at p.
TQLong SkipBlanks(PA_Unistring* line, TQLong p) {
  while (UnistringUnitIs(line, p, u' ')) ++p;
  return p;
}

// Where the keyword's words end in the line when the line begins with them, each blank of the
// keyword matching a run of one or more blanks; -1 when it does not begin with them. Each word is
// compared by the host as a whole.
TQLong KeywordEnd(PA_Unistring* line, const char16_t* keyword) {
  const std::u16string words(keyword);
  const TQLong length = UnistringLength(line);
  TQLong p = 0;
  size_t from = 0;
  for (;;) {
    const size_t blank = words.find(u' ', from);
    const std::u16string word =
        words.substr(from, blank == std::u16string::npos ? blank : blank - from);
    const auto wordLength = static_cast<TQLong>(word.size());
    if (length - p < wordLength) return -1;
    if (PA_CompareUniBuffers(line->text + p, static_cast<int32_t>(wordLength), word.c_str(),
                             static_cast<int32_t>(wordLength), 0, 0) != 0)
      return -1;
    p += wordLength;
    if (blank == std::u16string::npos) return p;
    const TQLong next = SkipBlanks(line, p);
    if (next == p) return -1;
    p = next;
    from = blank + 1;
  }
}

// Where the line's code starts when the line is this keyword's: the "(" after a keyword that
// takes code, or the line's end; -1 when the line is not the keyword's.
TQLong KeywordCode(PA_Unistring* line, const LineKeyword& keyword) {
  const TQLong end = KeywordEnd(line, keyword.keyword);
  if (end < 0) return -1;
  if (!keyword.takesCode) return end == UnistringLength(line) ? end : -1;
  const TQLong open = SkipBlanks(line, end);
  return UnistringUnitIs(line, open, u'(') ? open : -1;
}

// Where a declaration keyword puts its locals.
enum class Storage { None, Array, Pool };
struct Declaration {
  const char16_t* keyword;
  Storage storage;
  const char* variable;    // the array, or the pool's name prefix
  uint8_t arrayKind;       // expected kind of the array
  const char* counter;     // the pool's counter
};
constexpr Declaration kDeclarations[] = {
    {u"C_TEXT", Storage::Array, TQ_TextArray, eVK_ArrayText, nullptr},
    {u"C_INTEGER", Storage::Array, TQ_LongArray, eVK_ArrayLongint, nullptr},
    {u"C_REAL", Storage::Array, TQ_RealArray, eVK_ArrayReal, nullptr},
    {u"C_BOOLEAN", Storage::Array, TQ_BooleanArray, eVK_ArrayBoolean, nullptr},
    {u"C_LONGINT", Storage::Array, TQ_LongArray, eVK_ArrayLongint, nullptr},
    {u"C_STRING", Storage::Array, TQ_TextArray, eVK_ArrayText, nullptr},
    {u"C_DATE", Storage::Array, TQ_DateArray, eVK_ArrayDate, nullptr},
    {u"C_PICTURE", Storage::Array, TQ_PictArray, eVK_ArrayPicture, nullptr},
    {u"C_POINTER", Storage::Pool, TQ_Ptr, 0, TQ_PtrCount},
    {u"C_BLOB", Storage::Pool, TQ_Blob, 0, TQ_BlobCount},
    {u"C_TIME", Storage::Pool, TQ_Time, 0, TQ_TimeCount},
    {u"C_GRAPH", Storage::None, nullptr, 0, nullptr},
};

void ReleaseCopy(PA_VarBlock* record) {
  if (PA_GetVariableKind(*record) != eVK_Undefined) PA_ClearVariable(record);
}

// The empty value a new array element gets.
void SetNewElement(PA_VarBlock* array, int32_t n) {
  switch (PA_GetVariableKind(*array)) {
    case eVK_ArrayText: {
      PA_Unistring empty = NewUnistring(u"");
      PA_SetStringInArray(array, n, &empty);  // the array takes the text over
      break;
    }
    case eVK_ArrayLongint: PA_SetLongintInArray(array, n, 0); break;
    case eVK_ArrayReal: PA_SetRealInArray(array, n, 0.0); break;
    case eVK_ArrayBoolean: PA_SetBooleanInArray(array, n, 0); break;
    case eVK_ArrayDate: PA_SetDateInArray(array, n, 0, 0, 0); break;
    default: break;  // pictures stay empty
  }
}

// A new last element of the array; answers the replacement handle, or null when the array is
// not of the expected kind, or when it cannot grow or is not written back: a refusal the run is
// told of, since the local would have no element or share one with the local before it.
HostHandle ArrayStorage(const Declaration& declaration) {
  const std::u16string name = Wide(declaration.variable);
  PA_VarBlock array = PA_GetVariable(name.c_str());
  // A read the host answers with an error tells nothing of the array's kind: taken for one of
  // another kind, the local lost its name from every line and the run answered 0.
  if (PA_GetLastError() != 0) {
    TQNoteRefusedMemory();
    ReleaseCopy(&array);
    return nullptr;
  }
  if (PA_GetVariableKind(array) != declaration.arrayKind) {
    ReleaseCopy(&array);
    return nullptr;
  }
  const int32_t n = PA_GetArrayNbElements(array) + 1;
  PA_ResizeArray(&array, n);
  if (PA_GetArrayNbElements(array) != n) {  // the host did not give the element's room
    TQNoteRefusedMemory();
    ReleaseCopy(&array);
    return nullptr;
  }
  SetNewElement(&array, n);
  if (!SetHostVariable(name.c_str(), &array, 0)) return nullptr;
  HostHandle replacement = CharsToUnicharHandle("");
  BuildArrayUseHandle(&replacement, declaration.variable, n);
  return replacement;
}

// The next pool variable; answers the replacement handle, or null when the counter is not a
// longint, or when it has no next pool number or is not written back: a refusal the run is told
// of, since the local would have no pool variable or share the one before it.
HostHandle PoolStorage(const Declaration& declaration) {
  const std::u16string counterName = Wide(declaration.counter);
  PA_VarBlock counter = PA_GetVariable(counterName.c_str());
  if (PA_GetLastError() != 0) {  // as for an array: not a counter of another kind
    TQNoteRefusedMemory();
    ReleaseCopy(&counter);
    return nullptr;
  }
  if (PA_GetVariableKind(counter) != eVK_Longint) {
    ReleaseCopy(&counter);
    return nullptr;
  }
  const int32_t count = PA_GetLongintVariable(counter);
  // Pool numbers run from 1 to the longint's last value: a counter at that value (or one that
  // method code set below 0) has no next number, and a wrapped one would make the name
  // "ob_TQ_Variable_-2147483647", which the host reads as a subtraction.
  if (count < 0 || count == INT32_MAX) {
    TQNoteRefusedMemory();
    ReleaseCopy(&counter);
    return nullptr;
  }
  const TQLong k = static_cast<TQLong>(count) + 1;
  PA_SetLongintVariable(&counter, static_cast<int32_t>(k));
  if (!SetHostVariable(counterName.c_str(), &counter, 0)) return nullptr;
  HostHandle replacement = CharsToUnicharHandle("");
  BuildVariableUseHandle(&replacement, declaration.variable, k);

  const std::u16string poolName = Wide(declaration.variable) + Wide(std::to_string(k).c_str());
  // The declarations made the first kTQPoolSize; past them the pool grows as the arrays do. A
  // declaration the host refuses leaves the local without its variable (or with one of another
  // kind): the run does not go ahead.
  if (k > kTQPoolSize) {
    PA_Unistring statement =
        NewUnistring((declaration.keyword + (u"(" + poolName + u")")).c_str());
    const bool made = statement.text != nullptr;  // a refused text is counted already
    if (made) PA_ExecuteMethod(&statement);
    const bool declared = made && PA_GetLastError() == 0;
    DisposeUnistringIfAny(&statement);
    if (!declared) {
      if (made) TQNoteRefusedMemory();
      FreeUnicharHandle(&replacement);
      return nullptr;
    }
  }
  PA_VarBlock pool = PA_GetVariable(poolName.c_str());
  // Unread, a blob or time variable would keep the value an earlier run left in it.
  const bool read = PA_GetLastError() == 0;
  if (!read) TQNoteRefusedMemory();
  bool emptied = read;
  switch (PA_GetVariableKind(pool)) {
    case eVK_Blob:
      PA_ClearVariable(&pool);
      PA_SetBlobVariable(&pool, nullptr, 0);
      emptied = SetHostVariable(poolName.c_str(), &pool, 0);
      break;
    case eVK_Time:
      PA_SetTimeVariable(&pool, 0);
      emptied = SetHostVariable(poolName.c_str(), &pool, 0);
      break;
    default:  // a pointer is left as it is
      ReleaseCopy(&pool);
      break;
  }
  // A local whose variable still holds a value of an earlier run would start with that value.
  if (!emptied) FreeUnicharHandle(&replacement);
  return replacement;
}

const Declaration* FindDeclaration(PA_Unistring* keyword) {
  for (const Declaration& declaration : kDeclarations)
    if (UnistringBeginsWith(keyword, declaration.keyword)) return &declaration;
  return nullptr;
}

// Whether the unit may belong to a name or keyword word: a letter, a digit, "_" or "$"; every unit
// from U+0080 up counts, as names may hold any letter.
bool IsWordUnit(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'$' || unit >= 0x80;
}

// Removes the tabs that stand outside quoted texts (the method's indentation); a tab inside a
// quoted text is a character of the text and stays. The host language reads a tab between two
// words as a blank: such a run of tabs becomes one blank, so "End\tif" stays the keyword End if
// and "Size\tof\tarray" the command. Removed, they became "Endif", which left the If open over
// the rest of the method, and "Sizeofarray", a statement the host could not run.
void RemoveTabsOutsideQuotedTexts(PA_Unistring* line) {
  const TQLong length = UnistringLength(line);
  std::u16string kept;
  TQLong from = 0;
  TQQuoteScan scan(line);
  for (TQLong p = UnicharsPosition(line, 0, u"\t"); p >= 0;
       p = UnicharsPosition(line, p, u"\t")) {
    if (!scan.Outside(p)) {
      ++p;
      continue;
    }
    TQLong end = p;  // the run of tabs from p
    while (UnistringUnitIs(line, end, u'\t')) ++end;
    kept.append(line->text + from, static_cast<size_t>(p - from));
    if (p > 0 && end < length && IsWordUnit(line->text[p - 1]) && IsWordUnit(line->text[end]))
      kept += u' ';
    from = end;
    p = end;
  }
  if (from == 0) return;  // no tab to remove
  kept.append(line->text + from, static_cast<size_t>(length - from));
  SetUnistringText(line, kept.c_str());
}

// Whether a line that begins with "C_" is a declaration: its keyword, then the parenthesised
// names, never an assignment. A line holding ":=" outside its quoted texts assigns to a variable
// whose name begins with "C_" (C_Total:=1, C_Items{Size of array(C_Items)}:=f(x)) and runs as
// written; the element number of an array may itself hold parentheses before the ":=".
bool IsDeclaration(PA_Unistring* line) {
  TQQuoteScan scan(line);
  for (TQLong p = UnicharsPosition(line, 0, u":="); p >= 0;
       p = UnicharsPosition(line, p + 2, u":="))
    if (scan.Outside(p)) return false;
  return true;
}

void AppendNumber(HostHandle* handle, TQLong n) {
  PA_Unistring digits{};
  NumToUnistring(n, &digits);
  AppendUnistringToUnicharHandle(handle, &digits);
  DisposeUnistringIfAny(&digits);
}

}  // namespace

void ParseMethodText(PA_Unistring* text, TQMethodArray* lines, TQLocalVarArray* locals) {
  // Lines are read by position: cutting each line off a copy of the rest would copy the rest of
  // the text for every line.
  const TQLong length = UnistringLength(text);
  PA_Unistring empty{};
  // Once the host has refused memory the tables are no longer the method's: the run will not go
  // ahead, so the rest of the text is left alone (nothing more is declared in the host).
  const TQRefusalWatch watch;
  for (TQLong start = 0; start < length && !watch.Refused();) {
    const TQLong end = UnicharsPosition(text, start, u"\r");
    const TQLong stop = end >= 0 ? end : length;
    PA_Unistring line{};
    SetUnistringUnits(&line, text->text + start, stop - start);
    start = stop + 1;

    const TQLong type = CleanCodeLine(&line);
    const bool drop = UnistringBeginsWith(&line, u"`") ||
                      (UnistringLength(&line) == 0 && (type == eTQ_Statement || type == eTQ_Empty)) ||
                      (UnistringBeginsWith(&line, u"C_GRAPH") && IsDeclaration(&line));
    if (drop) {
      // nothing of it runs
    } else if (UnistringBeginsWith(&line, u"C_") && IsDeclaration(&line)) {
      ParseLocalVariables(&line, locals);
    } else {
      // Empty lines around keywords are the places for jumps and for the For loop's statements.
      if (type == eTQ_EndLoop || type == eTQ_Else || type == eTQ_For || type == eTQ_CaseBranch)
        METH_AppendToCodeLineArray(lines, &empty, eTQ_Empty);
      METH_AppendToCodeLineArray(lines, &line, type);
      if (type == eTQ_For || type == eTQ_CaseBranch)
        METH_AppendToCodeLineArray(lines, &empty, eTQ_Empty);
    }
    DisposeUnistringIfAny(&line);
  }
  if (!watch.Refused()) ReplaceLocalsInCodeLines(lines, locals);
}

TQLong CleanCodeLine(PA_Unistring* line) {
  if (UnistringLength(line) == 0) return eTQ_Statement;
  CullComments(line, u"`");
  CullComments(line, u"//");
  ReplaceUnistring(line, u"\r", u"");
  ReplaceUnistring(line, u"\n", u"");
  RemoveTabsOutsideQuotedTexts(line);
  StripUnistring(line, u" ");

  TQLong type = UnistringLength(line) == 0 ? eTQ_Empty : eTQ_Statement;
  for (const LineKeyword& keyword : kLineKeywords) {
    const TQLong code = KeywordCode(line, keyword);
    if (code < 0) continue;
    type = keyword.type;
    SubstringUnistring(line, code, UnistringLength(line) - code);
    break;
  }
  StripUnistring(line, u" ");
  return type;
}

void CullComments(PA_Unistring* line, const char16_t* marker) {
  const TQLong markerLength = PA_GetUnicharsLength(marker);
  if (markerLength == 0) return;
  // One scan of the quotes for the whole line: reading the line again from its start for each
  // marker inside a quoted text made a long text of links cost seconds.
  TQQuoteScan scan(line);
  for (TQLong p = UnicharsPosition(line, 0, marker); p >= 0;
       p = UnicharsPosition(line, p + markerLength, marker)) {
    if (scan.Outside(p)) {
      SubstringUnistring(line, 0, p);
      return;
    }
  }
}

void ParseLocalVariables(PA_Unistring* line, TQLocalVarArray* locals) {
  const TQLong open = UnicharsPosition(line, 0, u"(");
  if (open < 0) return;  // all keyword: declares nothing
  const TQRefusalWatch watch;
  PA_Unistring keyword{};
  PA_Unistring rest{};
  SetUnistringUnits(&keyword, line->text, open);
  SetUnistringUnits(&rest, line->text + open + 1, UnistringLength(line) - open - 1);
  ReplaceUnistring(&rest, u")", u"");
  StripUnistring(&keyword, u" ");
  StripUnistring(&rest, u" ");

  while (UnistringLength(&rest) > 0 && !watch.Refused()) {
    PA_Unistring name{};
    GetNextField(&rest, &name, u';');
    StripUnistring(&name, u" ");
    StripUnistring(&rest, u" ");
    // Other names are process or interprocess variables. A name the table could not take gets
    // no storage: the run does not go ahead.
    const TQLong index = UnistringBeginsWith(&name, u"$") && !watch.Refused()
                             ? VAR_AppendToLocalVarArray(locals, &name)
                             : -1;
    if (index >= 0) {
      HostHandle replacement = nullptr;
      if (const Declaration* declaration = FindDeclaration(&keyword)) {
        if (declaration->storage == Storage::Array) replacement = ArrayStorage(*declaration);
        if (declaration->storage == Storage::Pool) replacement = PoolStorage(*declaration);
      }
      if (locals != nullptr)
        VAR_SetLocalVarToUse(*locals, index,
                             replacement != nullptr ? UnicharHandleText(replacement) : u"");
      FreeUnicharHandle(&replacement);
    }
    DisposeUnistringIfAny(&name);
  }
  DisposeUnistringIfAny(&keyword);
  DisposeUnistringIfAny(&rest);
}

void BuildArrayUseHandle(HostHandle* handle, const char* name, TQLong n) {
  if (handle == nullptr || *handle == nullptr) return;
  AppendCharsToUnicharHandle(handle, name);
  AppendCharsToUnicharHandle(handle, "{");
  AppendNumber(handle, n);
  AppendCharsToUnicharHandle(handle, "}");
}

void BuildVariableUseHandle(HostHandle* handle, const char* name, TQLong n) {
  if (handle == nullptr || *handle == nullptr) return;
  AppendCharsToUnicharHandle(handle, name);
  AppendNumber(handle, n);
}

void ReplaceLocalsInCodeLines(TQMethodArray* lines, TQLocalVarArray* locals) {
  if (lines == nullptr || locals == nullptr) return;
  for (TQLong i = 0; i < METH_GetSizeOfArray(*lines); ++i) {
    PA_Unistring* code = METH_GetLineCode(*lines, i);
    for (TQLong j = 0; j < VAR_GetSizeOfArray(*locals); ++j) {
      const char16_t* replacement = VAR_GetLocalVarToUse(*locals, j)->text;
      ReplaceUnistring(code, VAR_GetLocalVarName(*locals, j)->text,
                       replacement != nullptr ? replacement : u"");
    }
  }
}
