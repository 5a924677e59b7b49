#ifndef LTSTRING_H
#define LTSTRING_H

class LTStream;

// Owning heap copy of an 8-bit NUL-terminated text. Every allocation is exactly the
// text length plus one. An empty string has two forms: no text (null) and an
// allocated empty text; both have length 0 and CStr "", but they compare unequal.
//
// Stored form: signed 16-bit little-endian length n, then n characters (no NUL).
class LTString
{
public:
  // Longest text that has a stored form.
  static const int MAX_STORED_LENGTH = 32767;

  LTString();                                 // no text
  LTString(const LTString& other);            // deep copy, keeps the form
  LTString(const char* text);                 // copy; null gives no text
  LTString(const char* a, const char* b);     // a + b; null counts as empty; both empty: no text
  explicit LTString(int value);               // decimal text
  explicit LTString(double value);            // "%f" text, complete (C locale)
  virtual ~LTString();

  // Allocation steps of the constructors; false when memory runs out (no text then).
  bool CopyFrom(const char* text);
  bool ConcatFrom(const char* a, const char* b);

  // Assigning a string to itself, or a text inside its own buffer (a tail of its
  // text included), leaves the text as it was.
  LTString& operator=(const LTString& other);
  LTString& operator=(const char* text);

  // -1, 0 or 1. Null equals null and sorts before any text (even ""); otherwise
  // unsigned byte comparison.
  static int Compare(const char* a, const char* b);
  bool operator==(const LTString& other) const;
  bool operator!=(const LTString& other) const;

  // bytes > 0: the buffer becomes exactly bytes long, keeping what fits, its last byte
  // NUL; false when memory runs out (text unchanged) or bytes < 0.
  // bytes == 0: no text, true.
  bool SetBufferSize(int bytes);
  // The text buffer itself, for filling after SetBufferSize; null when there is no text.
  char* GetBuffer() { return FText; }

  int Length() const;
  int ToInt() const;       // atoi in the C locale; no text gives 0
  double ToFloat() const;  // atof in the C locale; no text gives 0.0
  const char* CStr() const { return FText ? FText : ""; }  // never null

  LTString operator+(const LTString& other) const;
  LTString operator+(const char* text) const;

  // Appends text (null or "" change nothing, true); the buffer becomes exactly the new
  // length + 1. False when memory runs out: the string then has no text.
  // Appending a string's own text doubles it.
  bool Append(const char* text);
  LTString& operator+=(const LTString& other);
  LTString& operator+=(const char* text);

  void MakeLower();           // A-Z to a-z in place; other bytes unchanged
  LTString ToLower() const;   // lower-cased copy

  // Writes the stored form. A text longer than MAX_STORED_LENGTH is stored cut to its
  // first MAX_STORED_LENGTH characters (never with a wrapped length) and the result
  // is false; false also when the stream takes fewer bytes than given.
  bool WriteToStream(LTStream* stream) const;

  // Reads the stored form and replaces the text. Length 0 gives no text. False, with
  // no text left in the string, when the stream ends inside the length or the
  // characters, when the length is negative, or when the buffer cannot be had (the
  // characters are then skipped). Callers turn false into a short-read or
  // invalid-data result as they see fit.
  bool ReadFromStream(LTStream* stream);

private:
  char* FText;
};

#endif
