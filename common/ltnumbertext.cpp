#include "common/ltnumbertext.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdlib.h>

namespace
{

// The C locale as an object of its own, for the parsers; built once.
locale_t CLocale()
{
  static locale_t locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return locale;
}

// Copies the complete text of length n into buffer as snprintf would; returns n.
int Deliver(const char* text, int n, char* buffer, int size)
{
  if (buffer && size > 0)
  {
    int copied = n < size - 1 ? n : size - 1;
    memcpy(buffer, text, copied);
    buffer[copied] = 0;
  }
  return n;
}

} // namespace

int LTFormatDouble(double value, char* buffer, int size)
{
  // to_chars in fixed form with precision 6 is "%f" in the C locale, exactly.
  char text[LT_NUMBER_TEXT_SIZE];
  std::to_chars_result result =
      std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
  int n = result.ec == std::errc() ? (int)(result.ptr - text) : 0;
  return Deliver(text, n, buffer, size);
}

int LTFormatInt(int value, char* buffer, int size)
{
  char text[16];
  std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
  int n = result.ec == std::errc() ? (int)(result.ptr - text) : 0;
  return Deliver(text, n, buffer, size);
}

int LTParseInt(const char* text)
{
  if (!text)
    return 0;
  long value;
  locale_t locale = CLocale();
  if (locale)
    value = strtol_l(text, nullptr, 10, locale);
  else
    value = strtol(text, nullptr, 10);
  if (value > INT_MAX)
    return INT_MAX;
  if (value < INT_MIN)
    return INT_MIN;
  return (int)value;
}

double LTParseDouble(const char* text)
{
  if (!text)
    return 0.0;
  locale_t locale = CLocale();
  if (locale)
    return strtod_l(text, nullptr, locale);
  return strtod(text, nullptr);
}
