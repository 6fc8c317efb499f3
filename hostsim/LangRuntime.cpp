#include "LangRuntime.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "Host.h"
#include "Unaligned.h"
#include "LanguageErrors.h"
#include "Ownership.h"
#include "VarValues.h"

namespace hostsim {

using tkpa::LoadAt;
using tkpa::StoreAt;

namespace {

[[noreturn]] void Mismatch(const std::string& what) { throw LangError(kHostTypeMismatch, what); }

// The language declares arrays of at most this many elements.
constexpr double kMaxArrayElements = 100000;

struct Declaration {
  const char16_t* keyword;  // lower case
  uint8_t kind;
  bool array;
};

const Declaration kDeclarations[] = {
    {u"c_longint", eVK_Longint, false},
    {u"c_integer", eVK_Longint, false},
    {u"c_real", eVK_Real, false},
    {u"c_text", eVK_Text, false},
    {u"c_string", eVK_Text, false},
    {u"c_boolean", eVK_Boolean, false},
    {u"c_date", eVK_Date, false},
    {u"c_time", eVK_Time, false},
    {u"c_picture", eVK_Picture, false},
    {u"c_blob", eVK_Blob, false},
    {u"c_pointer", eVK_Pointer, false},
    {u"array text", eVK_ArrayText, true},
    {u"array string", eVK_ArrayText, true},
    {u"array longint", eVK_ArrayLongint, true},
    {u"array integer", eVK_ArrayInteger, true},
    {u"array real", eVK_ArrayReal, true},
    {u"array boolean", eVK_ArrayBoolean, true},
    {u"array date", eVK_ArrayDate, true},
    {u"array picture", eVK_ArrayPicture, true},
    {u"array time", eVK_ArrayTime, true},
    {u"array blob", eVK_ArrayBlob, true},
    {u"array pointer", eVK_ArrayPointer, true},
};

double ParseNumber(const std::u16string& digits) {
  return std::strtod(Narrow(digits).c_str(), nullptr);
}

// Three numbers separated by one of "/-.:"; false when the text is not that.
bool ThreeNumbers(const std::u16string& text, char16_t separators[2], int64_t parts[3]) {
  size_t i = 0;
  for (int p = 0; p < 3; ++p) {
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return false;
    int64_t n = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && n < 100000)
      n = n * 10 + (text[i++] - u'0');
    parts[p] = n;
    if (p < 2) {
      if (i >= text.size()) return p == 1 && (parts[2] = 0, true);
      separators[p] = text[i++];
    }
  }
  return i == text.size();
}

Value DateLiteral(const std::u16string& text) {
  char16_t separators[2] = {0, 0};
  int64_t parts[3] = {0, 0, 0};
  if (!ThreeNumbers(text, separators, parts) || separators[1] == 0)
    throw LangError(kHostSyntaxError, "bad date !" + Narrow(text) + "!");
  int64_t day = parts[0], month = parts[1], year = parts[2];
  if (separators[0] == u'-' && parts[0] > 31) {  // yyyy-mm-dd
    year = parts[0];
    day = parts[2];
  }
  if (day == 0 && month == 0 && year == 0) return Value::Date(0, 0, 0);
  if (year < 100) year += year < 30 ? 2000 : 1900;
  const PA_VarDate date{static_cast<int16_t>(day), static_cast<int16_t>(month),
                        static_cast<int16_t>(year)};
  const PA_VarDate checked = DateOfDay(DayNumber(date));
  if (month < 1 || month > 12 || day < 1 || day > 31 || year > 32767 || checked.day != day ||
      checked.month != month)
    throw LangError(kHostSyntaxError, "bad date !" + Narrow(text) + "!");
  return Value::Date(date.day, date.month, date.year);
}

Value TimeLiteral(const std::u16string& text) {
  char16_t separators[2] = {0, 0};
  int64_t parts[3] = {0, 0, 0};
  if (!ThreeNumbers(text, separators, parts) || parts[1] > 59 || parts[2] > 59 || parts[0] > 596000)
    throw LangError(kHostSyntaxError, "bad time ?" + Narrow(text) + "?");
  return Value::Time(static_cast<int32_t>(parts[0] * 3600 + parts[1] * 60 + parts[2]));
}

int32_t ToInt32(double n) {
  const double rounded = std::nearbyint(n);
  if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) Mismatch("number out of the longint range");
  return static_cast<int32_t>(rounded);
}

bool Truth(const Value& v) {
  if (v.kind != ValueKind::Boolean)
    Mismatch(std::string("a boolean was expected, not a ") + KindName(v.kind));
  return v.boolean;
}

int Order(const Value& a, const Value& b, ComparisonMode mode) {
  if (a.kind != b.kind)
    Mismatch(std::string("cannot compare a ") + KindName(a.kind) + " with a " + KindName(b.kind));
  switch (a.kind) {
    case ValueKind::Number:
      return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    case ValueKind::Text:
      return CompareTexts(a.text, b.text, mode);
    case ValueKind::Date: {
      const int64_t x = DayNumber(a.date), y = DayNumber(b.date);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case ValueKind::Time:
      return a.seconds < b.seconds ? -1 : a.seconds > b.seconds ? 1 : 0;
    case ValueKind::Boolean:
      return a.boolean == b.boolean ? 0 : a.boolean ? 1 : -1;
    default:
      Mismatch(std::string("cannot compare ") + KindName(a.kind) + " values");
  }
}

// An element number: a number, cut to a whole one; far out of range stays out of range.
int64_t ElementNumber(const Value& index) {
  if (index.kind != ValueKind::Number) Mismatch("an element number must be a number");
  if (!(std::fabs(index.number) < 1e15)) return -1;
  return static_cast<int64_t>(std::trunc(index.number));
}

// A date moved by a number of days, within the years a date holds.
Value AddDays(const Value& date, double days) {
  if (!(std::fabs(days) <= 1e7)) Mismatch("date out of range");
  const PA_VarDate d = DateOfDay(DayNumber(date.date) + static_cast<int64_t>(std::trunc(days)));
  if (d.year < 0 || d.year > 32000) Mismatch("date out of range");
  return Value::Date(d.day, d.month, d.year);
}

Value Seconds(int64_t seconds) {
  if (seconds < INT32_MIN || seconds > INT32_MAX) Mismatch("time out of range");
  return Value::Time(static_cast<int32_t>(seconds));
}

Value Arithmetic(const std::u16string& op, const Value& a, const Value& b) {
  using K = ValueKind;
  const bool numbers = a.kind == K::Number && b.kind == K::Number;
  if (op == u"+") {
    if (numbers) return Value::Number(a.number + b.number, a.whole && b.whole);
    if (a.kind == K::Text && b.kind == K::Text) return Value::Text(a.text + b.text);
    if (a.kind == K::Date && b.kind == K::Number) {
      return AddDays(a, b.number);
    }
    if (a.kind == K::Time && (b.kind == K::Time || b.kind == K::Number))
      return Seconds(int64_t{a.seconds} + (b.kind == K::Time ? b.seconds : ToInt32(b.number)));
  } else if (op == u"-") {
    if (numbers) return Value::Number(a.number - b.number, a.whole && b.whole);
    if (a.kind == K::Date && b.kind == K::Date)
      return Value::Whole(DayNumber(a.date) - DayNumber(b.date));
    if (a.kind == K::Date && b.kind == K::Number) {
      return AddDays(a, -b.number);
    }
    if (a.kind == K::Time && (b.kind == K::Time || b.kind == K::Number))
      return Seconds(int64_t{a.seconds} - (b.kind == K::Time ? b.seconds : ToInt32(b.number)));
  } else if (numbers) {
    if (op == u"*") return Value::Number(a.number * b.number, a.whole && b.whole);
    if (op == u"^") return Value::Number(std::pow(a.number, b.number), false);
    if (b.number == 0) throw LangError(kHostTypeMismatch, "division by zero");
    if (op == u"/") return Value::Number(a.number / b.number, false);
    const double x = std::trunc(a.number), y = std::trunc(b.number);
    if (y == 0) throw LangError(kHostTypeMismatch, "division by zero");
    if (op == u"\\") return Value::Number(std::trunc(x / y), true);
    if (op == u"%") return Value::Number(std::fmod(x, y), true);
  }
  Mismatch("operator " + Narrow(op) + " does not apply to a " + KindName(a.kind) + " and a " +
           KindName(b.kind));
}

}  // namespace

LangRuntime::LangRuntime(Host& host, VariableStore& variables)
    : host_(host), variables_(variables) {
  for (const Declaration& d : kDeclarations)
    if (std::u16string(d.keyword).find(u' ') != std::u16string::npos)
      namesWithBlanks_.push_back(d.keyword);
  AddCommand(u"True", [](LangCall&) { return Value::Boolean(true); });
  AddCommand(u"False", [](LangCall&) { return Value::Boolean(false); });
  AddCommand(u"Not", [](LangCall& call) {
    if (call.args.size() != 1) throw LangError(kHostSyntaxError, "Not takes one boolean");
    return Value::Boolean(!Truth(call.args[0]));
  });
  AddCommand(u"Size of array", [](LangCall& call) {
    if (call.args.size() != 1 || call.args[0].kind != ValueKind::ArrayName)
      throw LangError(kHostSyntaxError, "Size of array takes one array");
    return Value::Whole(call.runtime.ArraySize(call.args[0].text));
  });
  AddCommand(u"Length", [](LangCall& call) {
    if (call.args.size() != 1 || call.args[0].kind != ValueKind::Text)
      Mismatch("Length takes one text");
    return Value::Whole(static_cast<int64_t>(call.args[0].text.size()));
  });
  AddCommand(u"String", [](LangCall& call) {
    if (call.args.size() != 1) throw LangError(kHostSyntaxError, "String takes one value");
    return Value::Text(ToText(call.args[0]));
  });
  AddCommand(u"Num", [](LangCall& call) {
    if (call.args.size() != 1 || call.args[0].kind != ValueKind::Text)
      Mismatch("Num takes one text");
    const double n = std::strtod(Narrow(call.args[0].text).c_str(), nullptr);
    return Value::Number(n, std::floor(n) == n);
  });
}

void LangRuntime::AddCommand(const std::u16string& name, LangCommand command) {
  const std::u16string key = Lower(name);
  if (key.find(u' ') != std::u16string::npos && commands_.count(key) == 0)
    namesWithBlanks_.push_back(key);
  commands_[key] = std::move(command);
}

void LangRuntime::Execute(const std::u16string& text) {
  const Statement statement = ParseStatement(text, namesWithBlanks_);
  switch (statement.kind) {
    case Statement::Kind::Empty:
      return;
    case Statement::Kind::Assign: {
      const Value value = Eval(*statement.value);
      const Node& target = *statement.target;
      if (target.kind == Node::Kind::Name) {
        Write(target.text, value);
      } else {
        WriteElement(target.text, ElementNumber(Eval(*target.children[0])), value);
      }
      return;
    }
    case Statement::Kind::Call: {
      const Node& call = *statement.value;
      static const std::vector<std::unique_ptr<Node>> kNoArguments;
      const auto& args = call.kind == Node::Kind::Call ? call.children : kNoArguments;
      if (Declare(call.text, args)) return;
      Call(call.text, args);
      return;
    }
  }
}

Value LangRuntime::Evaluate(const std::u16string& expression) {
  return Eval(*ParseExpression(expression, namesWithBlanks_));
}

bool LangRuntime::Declare(const std::u16string& name,
                          const std::vector<std::unique_ptr<Node>>& args) {
  const std::u16string keyword = Lower(name);
  const Declaration* declaration = nullptr;
  for (const Declaration& d : kDeclarations)
    if (keyword == d.keyword) declaration = &d;
  if (declaration == nullptr) return keyword == u"c_graph";  // declares nothing here
  size_t first = 0;
  // C_STRING(80;...) and ARRAY STRING(80;...) start with the length.
  if (!args.empty() && args[0]->kind == Node::Kind::Number) first = 1;
  if (!declaration->array) {
    for (size_t i = first; i < args.size(); ++i) {
      if (args[i]->kind != Node::Kind::Name)
        throw LangError(kHostSyntaxError, "a declaration names variables");
      const auto [scope, bare] = SplitVariableName(args[i]->text);
      variables_.Declare(scope, bare, declaration->kind);
    }
    return true;
  }
  if (args.size() != first + 2 || args[first]->kind != Node::Kind::Name)
    throw LangError(kHostSyntaxError, "an array declaration takes a name and a size");
  const Value count = Eval(*args[first + 1]);
  if (count.kind != ValueKind::Number || count.number < 0 || count.number > kMaxArrayElements)
    throw LangError(kHostTypeMismatch, "bad array size");
  const auto [scope, bare] = SplitVariableName(args[first]->text);
  if (!variables_.DeclareArray(scope, bare, declaration->kind, ToInt32(count.number)))
    throw LangError(kHostTypeMismatch, "cannot make the array " + Narrow(bare));
  return true;
}

Value LangRuntime::Call(const std::u16string& name,
                        const std::vector<std::unique_ptr<Node>>& args) {
  auto it = commands_.find(Lower(name));
  if (it == commands_.end())
    throw LangError(kHostUnknownRoutine, "unknown command " + Narrow(name));
  LangCall call{*this, {}};
  for (const auto& arg : args) call.args.push_back(Eval(*arg));
  return it->second(call);
}

Value LangRuntime::Eval(const Node& node) {
  switch (node.kind) {
    case Node::Kind::Number:
      return Value::Number(ParseNumber(node.text), node.text.find(u'.') == std::u16string::npos);
    case Node::Kind::Text:
      return Value::Text(node.text);
    case Node::Kind::Date:
      return DateLiteral(node.text);
    case Node::Kind::Time:
      return TimeLiteral(node.text);
    case Node::Kind::Name:
      if (commands_.count(Lower(node.text)) != 0) return Call(node.text, node.children);
      return Read(node.text);
    case Node::Kind::Call:
      return Call(node.text, node.children);
    case Node::Kind::Element: {
      return ReadElement(node.text, ElementNumber(Eval(*node.children[0])));
    }
    case Node::Kind::Unary: {
      const Value v = Eval(*node.children[0]);
      if (v.kind == ValueKind::Number) return Value::Number(-v.number, v.whole);
      if (v.kind == ValueKind::Time) return Seconds(-int64_t{v.seconds});
      Mismatch(std::string("cannot negate a ") + KindName(v.kind));
    }
    case Node::Kind::Binary: {
      const std::u16string& op = node.text;
      const Value a = Eval(*node.children[0]);
      if (op == u"&" || op == u"|") {
        const bool left = Truth(a);
        const bool right = Truth(Eval(*node.children[1]));
        return Value::Boolean(op == u"&" ? left && right : left || right);
      }
      const Value b = Eval(*node.children[1]);
      if (op == u"=" || op == u"#" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
        const int order = Order(a, b, comparison_);
        if (op == u"=") return Value::Boolean(order == 0);
        if (op == u"#") return Value::Boolean(order != 0);
        if (op == u"<") return Value::Boolean(order < 0);
        if (op == u">") return Value::Boolean(order > 0);
        if (op == u"<=") return Value::Boolean(order <= 0);
        return Value::Boolean(order >= 0);
      }
      return Arithmetic(op, a, b);
    }
  }
  throw LangError(kHostSyntaxError, "unknown expression");
}

Value LangRuntime::Read(const std::u16string& name) {
  const auto [scope, bare] = SplitVariableName(name);
  const PA_VarBlock* record = variables_.Find(scope, bare);
  if (record == nullptr || record->kind == eVK_Undefined)
    throw LangError(kHostUndefinedVariable, "undefined variable " + Narrow(name));
  switch (record->kind) {
    case eVK_Real:
      return Value::Number(record->value.real, false);
    case eVK_Longint:
      return Value::Whole(record->value.longint);
    case eVK_Text:
      return Value::Text(host_.strings().Text(record->value.text));
    case eVK_Boolean:
      return Value::Boolean(record->value.boolean != 0);
    case eVK_Date: {
      const PA_VarDate d = record->value.date;
      return Value::Date(d.day, d.month, d.year);
    }
    case eVK_Time:
      return Value::Time(record->value.time);
    default:
      if (IsArrayKind(record->kind)) return Value::Array(name);
      Mismatch("variable " + Narrow(name) + " of kind " + std::to_string(record->kind) +
               " has no value in expressions");
  }
}

PA_VarBlock LangRuntime::RecordOf(const Value& value, uint8_t kind, const std::u16string& name) {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = kind;
  const auto wrong = [&]() {
    Mismatch("cannot put a " + std::string(KindName(value.kind)) + " into " + Narrow(name));
  };
  switch (kind) {
    case eVK_Real:
      if (value.kind != ValueKind::Number) wrong();
      record.value.real = value.number;
      break;
    case eVK_Longint:
      if (value.kind != ValueKind::Number) wrong();
      record.value.longint = ToInt32(value.number);
      break;
    case eVK_Text:
      if (value.kind != ValueKind::Text) wrong();
      record.value.text = host_.strings().Create(value.text, kHostOwner);
      break;
    case eVK_Boolean:
      if (value.kind != ValueKind::Boolean) wrong();
      record.value.boolean = value.boolean ? 1 : 0;
      break;
    case eVK_Date:
      if (value.kind != ValueKind::Date) wrong();
      record.value.date = value.date;
      break;
    case eVK_Time:
      if (value.kind == ValueKind::Time)
        record.value.time = value.seconds;
      else if (value.kind == ValueKind::Number)
        record.value.time = ToInt32(value.number);
      else
        wrong();
      break;
    default:
      wrong();
  }
  return record;
}

void LangRuntime::Write(const std::u16string& name, const Value& value) {
  const auto [scope, bare] = SplitVariableName(name);
  const PA_VarBlock* existing = variables_.Find(scope, bare);
  uint8_t kind = existing != nullptr ? existing->kind : static_cast<uint8_t>(eVK_Undefined);
  if (kind == eVK_Undefined) {
    switch (value.kind) {
      case ValueKind::Number:
        kind = eVK_Real;
        break;
      case ValueKind::Text:
        kind = eVK_Text;
        break;
      case ValueKind::Boolean:
        kind = eVK_Boolean;
        break;
      case ValueKind::Date:
        kind = eVK_Date;
        break;
      case ValueKind::Time:
        kind = eVK_Time;
        break;
      default:
        Mismatch("cannot assign a " + std::string(KindName(value.kind)));
    }
  }
  variables_.Assign(scope, bare, RecordOf(value, kind, name));
}

const PA_VarBlock& LangRuntime::ArrayRecord(const std::u16string& name, int64_t index) {
  const auto [scope, bare] = SplitVariableName(name);
  const PA_VarBlock* record = variables_.Find(scope, bare);
  if (record == nullptr) throw LangError(kHostUndefinedVariable, "undefined array " + Narrow(name));
  if (!IsArrayKind(record->kind)) Mismatch(Narrow(name) + " is not an array");
  const PA_VarArray header = record->value.array;
  if (index < 0 || index > header.count || !host_.handles().IsLive(header.elements))
    throw LangError(kHostTypeMismatch, "element " + std::to_string(index) + " of " + Narrow(name) +
                                           " is outside 0 to " + std::to_string(header.count));
  return *record;
}

int32_t LangRuntime::ArraySize(const std::u16string& name) {
  return ArrayRecord(name, 0).value.array.count;
}

Value LangRuntime::ReadElement(const std::u16string& name, int64_t index) {
  const PA_VarBlock& record = ArrayRecord(name, index);
  const auto* data = reinterpret_cast<const unsigned char*>(*record.value.array.elements);
  const unsigned char* element = data + static_cast<size_t>(index) * ArrayElementSize(record.kind);
  switch (record.kind) {
    case eVK_ArrayLongint:
      return Value::Whole(LoadAt<int32_t>(element));
    case eVK_ArrayInteger:
      return Value::Whole(LoadAt<int16_t>(element));
    case eVK_ArrayReal:
      return Value::Number(LoadAt<double>(element), false);
    case eVK_ArrayTime:
      return Value::Time(LoadAt<int32_t>(element));
    case eVK_ArrayText:
      return Value::Text(host_.strings().Text(LoadAt<PA_Unistring>(element)));
    case eVK_ArrayBoolean:
      return Value::Boolean(((data[index / 8] >> (index % 8)) & 1) != 0);
    case eVK_ArrayDate: {
      const PA_VarDate d = LoadAt<PA_VarDate>(element);
      return Value::Date(d.day, d.month, d.year);
    }
    default:
      Mismatch("elements of " + Narrow(name) + " have no value in expressions");
  }
}

void LangRuntime::WriteElement(const std::u16string& name, int64_t index, const Value& value) {
  const PA_VarBlock& record = ArrayRecord(name, index);
  auto* data = reinterpret_cast<unsigned char*>(*record.value.array.elements);
  unsigned char* element = data + static_cast<size_t>(index) * ArrayElementSize(record.kind);
  const auto wrong = [&]() {
    Mismatch("cannot put a " + std::string(KindName(value.kind)) + " into an element of " +
             Narrow(name));
  };
  switch (record.kind) {
    case eVK_ArrayLongint:
      if (value.kind != ValueKind::Number) wrong();
      StoreAt(element, ToInt32(value.number));
      return;
    case eVK_ArrayInteger: {
      if (value.kind != ValueKind::Number) wrong();
      const int32_t n = ToInt32(value.number);
      if (n < INT16_MIN || n > INT16_MAX) Mismatch("number out of the integer range");
      StoreAt(element, static_cast<int16_t>(n));
      return;
    }
    case eVK_ArrayReal:
      if (value.kind != ValueKind::Number) wrong();
      StoreAt(element, value.number);
      return;
    case eVK_ArrayTime:
      if (value.kind == ValueKind::Time)
        StoreAt(element, value.seconds);
      else if (value.kind == ValueKind::Number)
        StoreAt(element, ToInt32(value.number));
      else
        wrong();
      return;
    case eVK_ArrayText: {
      if (value.kind != ValueKind::Text) wrong();
      const PA_Unistring old = LoadAt<PA_Unistring>(element);
      const PA_Unistring text = host_.strings().Create(value.text, kHostOwner);
      if (old.text != nullptr) host_.strings().Dispose(old, kHostOwner);
      StoreAt(element, text);
      return;
    }
    case eVK_ArrayBoolean:
      if (value.kind != ValueKind::Boolean) wrong();
      if (value.boolean)
        data[index / 8] = static_cast<unsigned char>(data[index / 8] | (1u << (index % 8)));
      else
        data[index / 8] = static_cast<unsigned char>(data[index / 8] & ~(1u << (index % 8)));
      return;
    case eVK_ArrayDate:
      if (value.kind != ValueKind::Date) wrong();
      StoreAt(element, value.date);
      return;
    default:
      wrong();
  }
}

}  // namespace hostsim
