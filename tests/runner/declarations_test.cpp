// Local declarations of every kind as method writers write them, run end to end through the host
// simulator: what the locals hold after the run, and what the host was asked.
#include <string>
#include <vector>

#include "LanguageModel.h"
#include "TovikOnHost.h"

namespace {

std::u16string Lines(std::initializer_list<std::u16string> lines) {
  std::u16string text;
  for (const std::u16string& line : lines) text += line + u"\r";
  return text;
}

using TovikDeclarations = TovikOnHost;

// $1 to $15 receive texts, but a method may declare them with another kind. The assignment of the
// text then fails in the host, as the method's author wrote it, and the method runs with the local
// as declared. Taken for a refused assignment, it ran no line of such a method and answered 5, as
// if the host had no memory.
TEST_F(TovikDeclarations, ParametersDeclaredWithAnotherKindLeaveTheMethodRunning) {
  const struct {
    const char16_t* keyword;
    const char16_t* value;  // the local's value after the run, as the host writes it
  } cases[] = {
      {u"C_LONGINT", u"0"},          {u"C_INTEGER", u"0"},          {u"C_REAL", u"0"},
      {u"C_BOOLEAN", u"False"},      {u"C_DATE", u"00/00/0000"},     {u"C_TIME", u"00:00:00"},
      {u"C_BLOB", nullptr},          {u"C_PICTURE", nullptr},       {u"C_POINTER", nullptr},
      {u"C_OBJECT", nullptr},        // no storage: the local's name leaves every line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.keyword));
    language().Execute(u"vRan:=\"\"");
    language().Execute(u"vValue:=\"\"");
    const std::u16string show =
        c.value != nullptr ? u"vValue:=String($1)" : u"vValue:=\"declared\"";
    EXPECT_EQ(Run(4,
                  Lines({std::u16string(c.keyword) + u"($1)", u"C_TEXT($2)", u"vRan:=$2+\"!\"",
                         show}),
                  0, {u"7", u"second"}),
              0);
    EXPECT_EQ(Value(u"vRan"), u"second!");
    EXPECT_EQ(Value(u"vValue"), c.value != nullptr ? c.value : u"declared");
  }
}

}  // namespace
