/*
 * Checks the string class: its two empty forms, joining, number conversion, comparison, buffer
 * handling and the form it takes in a stream. A string without text is either the null form, with
 * no buffer, or an allocated empty one; both have length 0 and read as "", but they compare as
 * different, and many tests check which of the two an operation yields. ByteStream stands in for
 * storage and can be made to accept too few bytes, and CommaLocale switches the process to a comma
 * decimal point to show that number texts do not follow the locale.
 */
#include "common/ltstring.h"

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ltmemorystream.h"
#include "common/ltnumbertext.h"
#include "common/ltstream.h"
#include "support/lttempdir.h"

namespace
{

// Byte stream over a vector: reads from a cursor, appends writes, and can be told to
// accept only so many bytes of writing.
class ByteStream : public LTStream
{
public:
  explicit ByteStream(std::vector<unsigned char> bytes = {}) : FBytes(bytes) {}

  int Write(const void* buffer, int count) override
  {
    if (count <= 0)
      return 0;
    // Takes what still fits and reports the shorter count. With a room of 4, a 2-byte write passes
    // whole and a 5-byte write after it is cut to 2.
    int n = count < FWriteRoom ? count : FWriteRoom;
    FWriteRoom -= n;
    const unsigned char* p = (const unsigned char*)buffer;
    FBytes.insert(FBytes.end(), p, p + n);
    return n;
  }

  int Read(void* buffer, int count) override
  {
    if (count <= 0)
      return 0;
    // The position advances by no more than what is left, so this unsigned difference does not
    // wrap while Read alone moves it.
    size_t left = FBytes.size() - FPosition;
    size_t n = (size_t)count < left ? (size_t)count : left;
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n)
      memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    return (int)n;
  }

  std::vector<unsigned char> FBytes;
  size_t FPosition = 0;
  int FWriteRoom = INT_MAX;
};

bool IsNullForm(const LTString& s)
{
  // A default-built string has the null form, and equality tells the two empty forms apart.
  return s == LTString();
}

bool IsAllocatedEmpty(const LTString& s)
{
  // Length alone would not do, as it is 0 for both forms.
  return s.Length() == 0 && s == LTString("");
}

// The C library's own text for a value, used as the reference for LTString. It follows the current
// locale, so it serves for comparison just while the decimal point is a dot.
std::string CFormat(double value)
{
  char text[LT_NUMBER_TEXT_SIZE];
  snprintf(text, sizeof(text), "%f", value);
  return text;
}

} // namespace

TEST(LTStringTest, EmptyFormsAreDistinctButBothEmpty)
{
  LTString none;
  LTString empty("");
  EXPECT_EQ(none.Length(), 0);
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_STREQ(none.CStr(), "");
  EXPECT_STREQ(empty.CStr(), "");
  EXPECT_FALSE(none == empty);
  EXPECT_TRUE(none != empty);
  EXPECT_TRUE(LTString() == LTString());
  EXPECT_TRUE(IsNullForm(LTString((const char*)nullptr)));

  // Copies keep the form.
  EXPECT_TRUE(IsNullForm(LTString(none)));
  EXPECT_TRUE(IsAllocatedEmpty(LTString(empty)));
  LTString assigned("x");
  assigned = empty;
  EXPECT_TRUE(IsAllocatedEmpty(assigned));
  assigned = none;
  EXPECT_TRUE(IsNullForm(assigned));
  assigned = "";
  EXPECT_TRUE(IsAllocatedEmpty(assigned));
  assigned = (const char*)nullptr;
  EXPECT_TRUE(IsNullForm(assigned));

  LTString cleared("abc");
  // The size counts the terminator, so 0 leaves room for nothing and the string drops to the null
  // form.
  EXPECT_TRUE(cleared.SetBufferSize(0));
  EXPECT_TRUE(IsNullForm(cleared));
}

TEST(LTStringTest, Concatenation)
{
  struct Case
  {
    const char* a;
    const char* b;
    const char* text;  // null: the null form
  };
  // Joining two texts without characters gives the null form even when both are allocated empty
  // strings, so "" + "" does not equal "".
  const Case cases[] = {
      {nullptr, nullptr, nullptr}, {"", "", nullptr}, {"", nullptr, nullptr},
      {"ab", "", "ab"},            {nullptr, "cd", "cd"}, {"ab", "cd", "abcd"},
  };
  for (const Case& c : cases)
  {
    // A std::string cannot be built from a null pointer, hence the substitute text.
    SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " + " + (c.b ? c.b : "(null)"));
    LTString joined(c.a, c.b);
    LTString plus = LTString(c.a) + c.b;
    LTString plusString = LTString(c.a) + LTString(c.b);
    // The two-argument constructor and both forms of operator+ must agree.
    for (const LTString* s : {&joined, &plus, &plusString})
    {
      if (c.text)
        EXPECT_STREQ(s->CStr(), c.text);
      else
        EXPECT_TRUE(IsNullForm(*s));
    }
  }
}

TEST(LTStringTest, NumberTexts)
{
  EXPECT_STREQ(LTString(-5).CStr(), "-5");
  EXPECT_STREQ(LTString(0).CStr(), "0");
  EXPECT_STREQ(LTString(INT_MIN).CStr(), "-2147483648");
  EXPECT_STREQ(LTString(INT_MAX).CStr(), "2147483647");
  EXPECT_STREQ(LTString(0.5).CStr(), "0.500000");
  EXPECT_STREQ(LTString(-0.25).CStr(), "-0.250000");
  // Compared with the C library because the last digit depends on how the value is rounded in
  // binary.
  EXPECT_STREQ(LTString(1.0000005).CStr(), CFormat(1.0000005).c_str());
  EXPECT_STREQ(LTString(2.5e-7).CStr(), "0.000000");

  // Large values come out complete, digit for digit as "%f" gives them.
  for (double value : {1e300, -1e300, DBL_MAX, -DBL_MAX, 123456789012345678.0})
  {
    SCOPED_TRACE(value);
    LTString text(value);
    EXPECT_EQ(text.CStr(), CFormat(value));
  }
  // 1e300 alone has 301 digits before the decimal point.
  EXPECT_GT(LTString(1e300).Length(), 300);
  // The longest finite text, sign and terminator included, must fit the size that the formatting
  // buffers use.
  EXPECT_LE(LTString(-DBL_MAX).Length() + 1, LT_NUMBER_TEXT_SIZE);
  EXPECT_STREQ(LTString(INFINITY).CStr(), "inf");
  EXPECT_STREQ(LTString(-INFINITY).CStr(), "-inf");
}

TEST(LTStringTest, FormatIntoShortBufferIsCutAndTerminated)
{
  char text[4];
  // Returns the full length, as snprintf does: "0.500000" has 8 characters, of which a 4-byte
  // buffer holds 3 and the terminator.
  EXPECT_EQ(LTFormatDouble(0.5, text, sizeof(text)), 8);
  EXPECT_STREQ(text, "0.5");
  EXPECT_EQ(LTFormatInt(-12345, text, sizeof(text)), 6);
  EXPECT_STREQ(text, "-12");
  // With a size of 0 nothing is written, so a null buffer is allowed and the call just measures.
  EXPECT_EQ(LTFormatInt(7, nullptr, 0), 1);
}

TEST(LTStringTest, TextToNumber)
{
  struct IntCase
  {
    const char* text;
    int value;
  };
  // Leading white space and one sign are accepted, then decimal digits up to the first other
  // character. So "0x1A" stops after its 0, "- 5" has no digit after the sign, and values beyond
  // the range of int stop at its limits.
  const IntCase ints[] = {
      {"12abc", 12},       {"  -7", -7},         {"abc", 0},          {"", 0},
      {nullptr, 0},        {"+3", 3},            {"\t\n 42 43", 42},  {"- 5", 0},
      {"0x1A", 0},         {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
      {"1.9", 1},
  };
  for (const IntCase& c : ints)
  {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(LTString(c.text).ToInt(), c.value);
  }

  struct FloatCase
  {
    const char* text;
    double value;
  };
  // A comma ends the number, so "1,5" is 1. An exponent without digits is left out, so "1e" is 1
  // as well.
  const FloatCase floats[] = {
      {"1.5e2", 150.0}, {"abc", 0.0},      {nullptr, 0.0},     {".5", 0.5},
      {"3.25xyz", 3.25}, {"  -2.5E-1", -0.25}, {"7", 7.0},      {"1,5", 1.0},
      {"1e", 1.0},      {"0.500000", 0.5},
  };
  for (const FloatCase& c : floats)
  {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(LTString(c.text).ToFloat(), c.value);
  }
}

namespace
{

// Makes a locale whose decimal point is a comma the process locale for the span of a
// test: an installed one when there is one, else one built into a temporary folder.
class CommaLocale
{
public:
  // Returns early with FActive still false when a step fails, so callers have to ask Active before
  // relying on the comma.
  CommaLocale()
  {
    const char* installed[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                               "nl_NL.UTF-8", "de_DE", "fr_FR"};
    for (const char* name : installed)
    {
      if (Activate(name))
        return;
    }
    std::string source = FFolder.File("comma.src");
    FILE* file = fopen(source.c_str(), "w");
    if (!file)
      return;
    fputs("LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\n"
          "END LC_NUMERIC\n",
          file);
    fclose(file);
    // The -c option makes localedef write its output in spite of warnings. Its exit status is not
    // examined, because Activate decides whether the result works.
    std::string command = "localedef -c -i '" + source + "' -f ANSI_X3.4-1968 '" +
                          FFolder.File("xx_XX") + "' >/dev/null 2>&1";
    // Here -1 means that no child process could be started.
    if (system(command.c_str()) == -1)
      return;
    const char* old = getenv("LOCPATH");
    FHadLocPath = old != nullptr;
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (old)
      FOldLocPath = old;
    // The C library looks for locales in this folder when LOCPATH is set, which is how setlocale
    // finds the one just built.
    setenv("LOCPATH", FFolder.Path().c_str(), 1);
    FSetLocPath = true;
    Activate("xx_XX");
  }

  ~CommaLocale()
  {
    // The locale belongs to the whole process, so it and LOCPATH are put back for the tests that
    // follow. An unset variable is removed again, not left as empty text. FFolder is destroyed
    // after this body, when nothing points to it any more.
    setlocale(LC_ALL, "C");
    if (FSetLocPath)
    {
      if (FHadLocPath)
        setenv("LOCPATH", FOldLocPath.c_str(), 1);
      else
        unsetenv("LOCPATH");
    }
  }

  bool Active() const { return FActive; }

private:
  bool Activate(const char* name)
  {
    // A known name is not enough: the locale counts when printf really writes a comma, and
    // otherwise the process goes back to "C" before the next name is tried.
    if (!setlocale(LC_ALL, name))
      return false;
    char text[32];
    snprintf(text, sizeof(text), "%f", 0.5);
    FActive = strcmp(text, "0,500000") == 0;
    if (!FActive)
      setlocale(LC_ALL, "C");
    return FActive;
  }

  LTTempDir FFolder;
  bool FActive = false;
  bool FSetLocPath = false;
  bool FHadLocPath = false;
  std::string FOldLocPath;
};

} // namespace

TEST(LTStringTest, NumberTextsIgnoreACommaDecimalLocale)
{
  CommaLocale locale;
  if (!locale.Active())
    GTEST_SKIP() << "no comma-decimal locale can be had on this machine";

  EXPECT_STREQ(LTString(0.5).CStr(), "0.500000");
  EXPECT_STREQ(LTString(-1234.5).CStr(), "-1234.500000");
  EXPECT_STREQ(LTString(1234567).CStr(), "1234567");
  EXPECT_EQ(LTString("0.500000").ToFloat(), 0.5);
  EXPECT_EQ(LTString("2.5e1").ToFloat(), 25.0);
  // The comma ends the number even where the locale makes it the decimal point.
  EXPECT_EQ(LTString("1,5").ToFloat(), 1.0);
  EXPECT_EQ(LTString("  -42").ToInt(), -42);
  EXPECT_EQ(LTParseDouble("0.25"), 0.25);
}

TEST(LTStringTest, Compare)
{
  struct Case
  {
    const char* a;
    const char* b;
    int result;
  };
  // Results are exactly -1, 0 or 1. Null sorts before the empty text, a prefix before the longer
  // text, and bytes compare as unsigned, so 0xC0 comes after 'z' (0x7A).
  const Case cases[] = {
      {nullptr, nullptr, 0}, {nullptr, "", -1}, {"", nullptr, 1},  {nullptr, "a", -1},
      {"", "", 0},           {"a", "b", -1},    {"b", "a", 1},     {"ab", "abc", -1},
      {"abc", "ab", 1},      {"abc", "abc", 0}, {"\xC0", "z", 1},  {"z", "\x80", -1},
      {"A", "a", -1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " vs " + (c.b ? c.b : "(null)"));
    EXPECT_EQ(LTString::Compare(c.a, c.b), c.result);
    // Equality must follow Compare, including the difference between null and empty.
    EXPECT_EQ(LTString(c.a) == LTString(c.b), c.result == 0);
    EXPECT_EQ(LTString(c.a) != LTString(c.b), c.result != 0);
  }
}

TEST(LTStringTest, AssignmentAndAppendingWithinItself)
{
  LTString s("abc");
  // Kept to show below that assigning a string its own text does not move the buffer.
  const char* before = s.CStr();
  s = s;
  EXPECT_STREQ(s.CStr(), "abc");
  s = s.CStr();
  EXPECT_STREQ(s.CStr(), "abc");
  EXPECT_EQ(s.CStr(), before);  // untouched, not reallocated
  s = s.CStr() + 1;             // a tail of its own text: left as it was
  EXPECT_STREQ(s.CStr(), "abc");
  EXPECT_EQ(s.CStr(), before);
  s = s.CStr() + 3;             // its terminator, an empty tail
  EXPECT_STREQ(s.CStr(), "abc");
  LTString other("xyz");
  s = other.CStr() + 1;         // another string's tail is copied
  EXPECT_STREQ(s.CStr(), "yz");

  LTString ab("ab");
  // The source lies in the buffer that has to grow, so its characters must survive the growth.
  EXPECT_TRUE(ab.Append(ab.CStr()));
  EXPECT_STREQ(ab.CStr(), "abab");
  ab += ab;
  EXPECT_STREQ(ab.CStr(), "abababab");
  // Offset 6 of the 8 characters leaves the tail "ab", making 10 in all.
  ab.Append(ab.CStr() + 6);
  EXPECT_STREQ(ab.CStr(), "ababababab");

  LTString none;
  // Appending nothing allocates nothing, so the null form stays.
  EXPECT_TRUE(none.Append(""));
  EXPECT_TRUE(none.Append(nullptr));
  EXPECT_TRUE(IsNullForm(none));
  none += "x";
  none += LTString("yz");
  EXPECT_STREQ(none.CStr(), "xyz");
  EXPECT_EQ(none.Length(), 3);

  LTString copy(none);
  copy += "!";
  EXPECT_STREQ(none.CStr(), "xyz");  // deep copy
  EXPECT_STREQ(copy.CStr(), "xyz!");
}

TEST(LTStringTest, SetBufferSize)
{
  LTString cut("abcdef");
  // The size includes the terminator: 4 bytes keep three characters.
  EXPECT_TRUE(cut.SetBufferSize(4));
  EXPECT_STREQ(cut.CStr(), "abc");

  // Growing keeps the text and leaves no undefined byte behind it.
  LTString grown("ab");
  EXPECT_TRUE(grown.SetBufferSize(10));
  EXPECT_STREQ(grown.CStr(), "ab");
  for (int i = 2; i < 10; i++)
    EXPECT_EQ(grown.GetBuffer()[i], 0) << i;

  LTString fresh;
  EXPECT_TRUE(fresh.SetBufferSize(6));
  ASSERT_NE(fresh.GetBuffer(), nullptr);
  // A buffer now exists but begins with a terminator, so the null form has become the allocated
  // empty one.
  EXPECT_EQ(fresh.Length(), 0);
  EXPECT_TRUE(IsAllocatedEmpty(fresh));
  // Five characters and the terminator fill the six bytes exactly.
  strcpy(fresh.GetBuffer(), "hello");
  EXPECT_STREQ(fresh.CStr(), "hello");

  LTString kept("abc");
  // A negative size is refused and the text stays.
  EXPECT_FALSE(kept.SetBufferSize(-1));
  EXPECT_STREQ(kept.CStr(), "abc");
}

TEST(LTStringTest, Lowering)
{
  LTString s("Head_ABC");
  LTString lower = s.ToLower();
  EXPECT_STREQ(lower.CStr(), "head_abc");
  EXPECT_STREQ(s.CStr(), "Head_ABC");
  s.MakeLower();
  EXPECT_STREQ(s.CStr(), "head_abc");

  // The characters next to the two letter ranges, '@', '[', '`' and '{', must stay, and so must
  // the byte above 127: lowering changes just A to Z.
  LTString high("\xC4Z@[`{");
  high.MakeLower();
  EXPECT_STREQ(high.CStr(), "\xC4z@[`{");

  LTString none;
  none.MakeLower();
  // Lowering keeps whichever empty form the string had.
  EXPECT_TRUE(IsNullForm(none));
  EXPECT_TRUE(IsNullForm(none.ToLower()));
  EXPECT_TRUE(IsAllocatedEmpty(LTString("").ToLower()));
}

TEST(LTStringTest, StoredForm)
{
  ByteStream out;
  EXPECT_TRUE(LTString("Geo_Head").WriteToStream(&out));
  EXPECT_TRUE(LTString().WriteToStream(&out));
  EXPECT_TRUE(LTString("").WriteToStream(&out));
  std::string long300(300, 'q');
  EXPECT_TRUE(LTString(long300.c_str()).WriteToStream(&out));

  // Each record is a 16-bit length, low byte first, then the characters without a terminator. Both
  // empty forms are stored as 0, 0, and 300 is 0x012C, stored as 2C 01.
  std::vector<unsigned char> expected = {8, 0, 'G', 'e', 'o', '_', 'H', 'e', 'a', 'd', 0, 0, 0, 0,
                                         0x2C, 0x01};
  expected.insert(expected.end(), 300, 'q');
  EXPECT_EQ(out.FBytes, expected);

  ByteStream in(out.FBytes);
  LTString s("previous");
  EXPECT_TRUE(s.ReadFromStream(&in));
  EXPECT_STREQ(s.CStr(), "Geo_Head");
  EXPECT_TRUE(s.ReadFromStream(&in));
  EXPECT_TRUE(IsNullForm(s));
  EXPECT_TRUE(s.ReadFromStream(&in));
  EXPECT_TRUE(IsNullForm(s));  // both empty forms read back as no text
  EXPECT_TRUE(s.ReadFromStream(&in));
  EXPECT_EQ(s.CStr(), long300);
  // Reading four records used up exactly what writing four produced, so a reader stays in step
  // with the data.
  EXPECT_EQ(in.FPosition, in.FBytes.size());
}

TEST(LTStringTest, StoredFormThroughAMemoryStream)
{
  LTMemoryStream stream;
  EXPECT_TRUE(LTString("Geo_Head").WriteToStream(&stream));
  EXPECT_TRUE(LTString("").WriteToStream(&stream));
  // 2 + 8 bytes for the first string and 2 for the empty one.
  ASSERT_EQ(stream.GetSize(), 12);
  EXPECT_EQ(memcmp(stream.GetData(), "\x08\x00Geo_Head\x00\x00", 12), 0);

  LTString head, empty("x"), beyond("y");
  EXPECT_TRUE(head.ReadFromStream(&stream));
  EXPECT_TRUE(empty.ReadFromStream(&stream));
  // Nothing is left, so the length cannot be read; the old text "y" is gone all the same.
  EXPECT_FALSE(beyond.ReadFromStream(&stream));
  EXPECT_STREQ(head.CStr(), "Geo_Head");
  EXPECT_TRUE(IsNullForm(empty));
  EXPECT_TRUE(IsNullForm(beyond));
}

TEST(LTStringTest, StoredFormWithEmbeddedNul)
{
  ByteStream in({3, 0, 'a', 0, 'b', 2, 0, 'c', 'd'});
  LTString s;
  EXPECT_TRUE(s.ReadFromStream(&in));
  // The text ends at the first zero byte and Length follows it, although all three stored bytes
  // are in the buffer with a terminator behind them.
  EXPECT_STREQ(s.CStr(), "a");
  EXPECT_EQ(s.Length(), 1);
  EXPECT_EQ(s.GetBuffer()[2], 'b');
  EXPECT_EQ(s.GetBuffer()[3], 0);
  EXPECT_TRUE(s.ReadFromStream(&in));  // the whole record was consumed
  EXPECT_STREQ(s.CStr(), "cd");
}

TEST(LTStringTest, BadStoredFormsAreReportedAndLeaveNoText)
{
  struct Case
  {
    const char* name;
    std::vector<unsigned char> bytes;
    // Bytes taken from the stream before the failure. A negative length is refused after its 2
    // bytes, while a length of 32767 with three characters behind it uses up all 5.
    size_t consumed;
  };
  const Case cases[] = {
      {"no bytes", {}, 0},
      {"length cut", {5}, 1},
      {"length -1", {0xFF, 0xFF, 'a', 'b'}, 2},
      {"length -32768", {0x00, 0x80, 'a'}, 2},
      {"characters cut", {5, 0, 'a', 'b'}, 4},
      {"no characters", {1, 0}, 2},
      {"long length, short data", {0xFF, 0x7F, 'x', 'y', 'z'}, 5},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ByteStream in(c.bytes);
    LTString s("previous");
    EXPECT_FALSE(s.ReadFromStream(&in));
    // The previous text is discarded on failure, so a caller cannot mistake it for the text read.
    EXPECT_TRUE(IsNullForm(s));
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(in.FPosition, c.consumed);
  }

  LTString s("previous");
  EXPECT_FALSE(s.ReadFromStream(nullptr));
  EXPECT_FALSE(LTString("x").WriteToStream(nullptr));
}

TEST(LTStringTest, OverlongTextIsStoredCutNeverWrapped)
{
  struct Case
  {
    int length;
    bool result;
    int stored;
  };
  // The length field is a signed 16-bit value, so 32767 characters are the most a record can hold.
  // Longer text is cut there and reported as false; a wrapped length would turn 65537 into 1.
  const Case cases[] = {{32767, true, 32767}, {32768, false, 32767}, {40000, false, 32767},
                        {65537, false, 32767}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'w');
    ByteStream out;
    EXPECT_EQ(LTString(text.c_str()).WriteToStream(&out), c.result);
    // The count written must match the characters that follow, so even a cut text is a whole
    // record that reads back.
    ASSERT_EQ(out.FBytes.size(), (size_t)c.stored + 2);
    EXPECT_EQ(out.FBytes[0], c.stored & 0xFF);
    EXPECT_EQ(out.FBytes[1], c.stored >> 8);

    ByteStream in(out.FBytes);
    LTString back;
    EXPECT_TRUE(back.ReadFromStream(&in));
    EXPECT_EQ(back.Length(), c.stored);
  }
}

TEST(LTStringTest, FailedWritesAreReported)
{
  // The record needs 2 + 5 bytes. Rooms 0 and 1 fail in the length, 2 before the first character
  // and 4 in the middle of the text.
  for (int room : {0, 1, 2, 4})
  {
    SCOPED_TRACE(room);
    ByteStream out;
    out.FWriteRoom = room;
    EXPECT_FALSE(LTString("abcde").WriteToStream(&out));
  }
  ByteStream out;
  out.FWriteRoom = 1;
  // Even a string without text has to store its two length bytes.
  EXPECT_FALSE(LTString().WriteToStream(&out));
}
