#ifndef LTPRIVATEPROFILE_H
#define LTPRIVATEPROFILE_H

// Stand-in for the private-profile (INI file) service.
//
// A file is lines of "[section]" headers and "key=value" entries; LF and CRLF line
// ends are both read, and the last line may lack its line end. Section and key
// names are matched without regard to ASCII case, with the blanks around them
// (inside the brackets too) removed; the value is the text after the first "="
// with its surrounding blanks removed. Lines whose first non-blank character is ';'
// or '#' are comments; lines before the first header, and lines that are neither a
// header nor hold a "=", belong to no key. When a key stands more than once in a
// section, or a section more than once in the file, the first entry in file order
// counts.

// Bytes of the reading buffer that LTIniFile uses: values longer than 2047
// characters are cut.
constexpr int LT_PROFILE_BUFFER_SIZE = 2048;

// Copies the value of the key in the section of the file into buffer, cut to
// size - 1 characters and terminated (when size > 0); when the file, the section or
// the key is missing (or section, key or file name is null) the default (null: the
// empty text) is copied instead. Returns the number of characters copied.
int LTGetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, int size, const char* fileName);

// Sets the key in the section to value. Creates the file, the section (at the end of
// the file) and the key (after the section's last entry) as needed; an existing key
// keeps its line, with only the text after its "=" replaced. Every other line,
// comment, blank and line end stays as it was; new lines take the file's line end.
// The new content goes to a fresh file beside the old one, is synced and renamed
// over it, so the file is always either wholly old or wholly new; a link to the file
// is followed and stays a link.
// False, with the file unchanged, when an argument is null or the file name empty, when the section holds
// "]" or a line break, the key a line break or "=", is empty or begins with '[',
// ';' or '#' (it could not be read back), the value holds a line break, or when the
// old file cannot be read or the new one cannot be written in full.
bool LTWritePrivateProfileString(const char* section, const char* key, const char* value,
                                 const char* fileName);

// Test hook: makes the next writes fail at one step, as a full disk or a dying
// process would, after the fresh file beside the old one was made.
enum LTProfileFault
{
  LT_PROFILE_FAULT_NONE,
  LT_PROFILE_FAULT_WRITE,   // only the first half of the new content is written
  LT_PROFILE_FAULT_SYNC,    // the new content is written but not synced
  LT_PROFILE_FAULT_RENAME   // the new file is complete but not renamed over the old
};
void LTSetPrivateProfileFault(LTProfileFault fault);

#endif
