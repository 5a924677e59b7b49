#include "common/ltstring.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/ltnumbertext.h"
#include "common/ltstream.h"

namespace
{

// A new heap copy of the la bytes at a followed by the lb bytes at b, terminated.
char* JoinTexts(const char* a, size_t la, const char* b, size_t lb)
{
  char* text = (char*)malloc(la + lb + 1);
  if (!text)
    return nullptr;
  if (la)
    memcpy(text, a, la);
  if (lb)
    memcpy(text + la, b, lb);
  text[la + lb] = 0;
  return text;
}

} // namespace

LTString::LTString() : FText(nullptr)
{
}

LTString::LTString(const LTString& other) : FText(nullptr)
{
  CopyFrom(other.FText);
}

LTString::LTString(const char* text) : FText(nullptr)
{
  CopyFrom(text);
}

LTString::LTString(const char* a, const char* b) : FText(nullptr)
{
  ConcatFrom(a, b);
}

LTString::LTString(int value) : FText(nullptr)
{
  char text[LT_NUMBER_TEXT_SIZE];
  LTFormatInt(value, text, sizeof(text));
  CopyFrom(text);
}

LTString::LTString(double value) : FText(nullptr)
{
  char text[LT_NUMBER_TEXT_SIZE];
  LTFormatDouble(value, text, sizeof(text));
  CopyFrom(text);
}

LTString::~LTString()
{
  free(FText);
}

bool LTString::CopyFrom(const char* text)
{
  // The new copy is made before the old text goes, so a text inside the own buffer
  // is copied intact.
  char* copy = nullptr;
  bool ok = true;
  if (text)
  {
    copy = JoinTexts(text, strlen(text), nullptr, 0);
    ok = copy != nullptr;
  }
  free(FText);
  FText = copy;
  return ok;
}

bool LTString::ConcatFrom(const char* a, const char* b)
{
  size_t la = a ? strlen(a) : 0;
  size_t lb = b ? strlen(b) : 0;
  char* text = nullptr;
  bool ok = true;
  if (la + lb > 0)
  {
    text = JoinTexts(a, la, b, lb);
    ok = text != nullptr;
  }
  free(FText);
  FText = text;
  return ok;
}

LTString& LTString::operator=(const LTString& other)
{
  if (this != &other)
    CopyFrom(other.FText);
  return *this;
}

LTString& LTString::operator=(const char* text)
{
  // A text that lies inside the own buffer (the text itself or a tail of it)
  // leaves the string as it was.
  if (FText && text)
  {
    uintptr_t start = (uintptr_t)FText;
    uintptr_t at = (uintptr_t)text;
    if (at >= start && at <= start + strlen(FText))
      return *this;
  }
  CopyFrom(text);
  return *this;
}

int LTString::Compare(const char* a, const char* b)
{
  if (!a)
    return b ? -1 : 0;
  if (!b)
    return 1;
  const unsigned char* p = (const unsigned char*)a;
  const unsigned char* q = (const unsigned char*)b;
  while (*p && *p == *q)
  {
    p++;
    q++;
  }
  if (*p == *q)
    return 0;
  return *p < *q ? -1 : 1;
}

bool LTString::operator==(const LTString& other) const
{
  return Compare(FText, other.FText) == 0;
}

bool LTString::operator!=(const LTString& other) const
{
  return Compare(FText, other.FText) != 0;
}

bool LTString::SetBufferSize(int bytes)
{
  if (bytes < 0)
    return false;
  if (bytes == 0)
  {
    free(FText);
    FText = nullptr;
    return true;
  }
  size_t kept = FText ? strlen(FText) : 0;
  if (kept > (size_t)bytes - 1)
    kept = (size_t)bytes - 1;
  char* text = (char*)realloc(FText, (size_t)bytes);
  if (!text)
    return false;
  // Everything after the kept text is cleared, so no byte is left undefined.
  memset(text + kept, 0, (size_t)bytes - kept);
  FText = text;
  return true;
}

int LTString::Length() const
{
  return FText ? (int)strlen(FText) : 0;
}

int LTString::ToInt() const
{
  return LTParseInt(FText);
}

double LTString::ToFloat() const
{
  return LTParseDouble(FText);
}

LTString LTString::operator+(const LTString& other) const
{
  return LTString(FText, other.FText);
}

LTString LTString::operator+(const char* text) const
{
  return LTString(FText, text);
}

bool LTString::Append(const char* text)
{
  if (!text || !*text)
    return true;
  size_t added = strlen(text);
  size_t length = FText ? strlen(FText) : 0;
  // The appended text may lie in the own buffer, which the reallocation may move.
  bool inside = FText && text >= FText && text <= FText + length;
  size_t offset = inside ? (size_t)(text - FText) : 0;
  char* grown = (char*)realloc(FText, length + added + 1);
  if (!grown)
  {
    free(FText);
    FText = nullptr;
    return false;
  }
  memmove(grown + length, inside ? grown + offset : text, added);
  grown[length + added] = 0;
  FText = grown;
  return true;
}

LTString& LTString::operator+=(const LTString& other)
{
  Append(other.FText);
  return *this;
}

LTString& LTString::operator+=(const char* text)
{
  Append(text);
  return *this;
}

void LTString::MakeLower()
{
  if (!FText)
    return;
  for (char* p = FText; *p; p++)
  {
    if (*p >= 'A' && *p <= 'Z')
      *p = (char)(*p - 'A' + 'a');
  }
}

LTString LTString::ToLower() const
{
  LTString lower(*this);
  lower.MakeLower();
  return lower;
}

bool LTString::WriteToStream(LTStream* stream) const
{
  if (!stream)
    return false;
  int n = Length();
  bool cut = n > MAX_STORED_LENGTH;
  if (cut)
    n = MAX_STORED_LENGTH;
  bool ok = stream->WriteInt16((int16_t)n);
  if (n > 0 && stream->Write(FText, n) != n)
    ok = false;
  return ok && !cut;
}

bool LTString::ReadFromStream(LTStream* stream)
{
  SetBufferSize(0);
  if (!stream)
    return false;
  int16_t length;
  if (!stream->ReadInt16(length))
    return false;
  const int n = length;
  if (n == 0)
    return true;
  if (n < 0)
    return false;

  char* text = (char*)malloc((size_t)n + 1);
  if (!text)
  {
    // Keep the stream in step with the record: skip the characters.
    char skipped[256];
    int left = n;
    while (left > 0)
    {
      int piece = left < (int)sizeof(skipped) ? left : (int)sizeof(skipped);
      if (stream->Read(skipped, piece) != piece)
        break;
      left -= piece;
    }
    return false;
  }
  if (stream->Read(text, n) != n)
  {
    free(text);
    return false;
  }
  // Bytes after an embedded NUL stay in the buffer but are not part of the text.
  text[n] = 0;
  FText = text;
  return true;
}
