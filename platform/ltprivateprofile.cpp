#include "platform/ltprivateprofile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ltregularfile.h"

namespace {

std::atomic<int> GFault{LT_PROFILE_FAULT_NONE};
std::atomic<unsigned> GTemporaryCount{0};

// Growable byte buffer over malloc; Append is false when memory runs out.
class Buffer
{
public:
  Buffer() = default;
  ~Buffer() { free(FData); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  bool Append(const char* bytes, size_t count)
  {
    if (count == 0)
      return true;
    if (count > FCapacity - FSize)
    {
      const size_t capacity = FSize + count + FSize / 2 + 64;
      char* data = static_cast<char*>(realloc(FData, capacity));
      if (!data)
        return false;
      FData = data;
      FCapacity = capacity;
    }
    memcpy(FData + FSize, bytes, count);
    FSize += count;
    return true;
  }
  bool Append(const char* text) { return Append(text, strlen(text)); }

  const char* Data() const { return FData ? FData : ""; }
  size_t Size() const { return FSize; }

private:
  char* FData = nullptr;
  size_t FSize = 0;
  size_t FCapacity = 0;
};

struct Span
{
  const char* text;
  size_t size;
};

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

Span Trim(const char* begin, const char* end)
{
  while (begin < end && IsBlank(*begin))
    begin++;
  while (end > begin && IsBlank(end[-1]))
    end--;
  return Span{begin, size_t(end - begin)};
}

Span Trim(const char* text)
{
  return Trim(text, text + strlen(text));
}

char Lower(char c)
{
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameName(Span a, Span b)
{
  if (a.size != b.size)
    return false;
  for (size_t i = 0; i < a.size; i++)
    if (Lower(a.text[i]) != Lower(b.text[i]))
      return false;
  return true;
}

enum LineKind
{
  LINE_OTHER,
  LINE_SECTION,
  LINE_ENTRY
};

// One line of the content, by offsets into it.
struct Line
{
  size_t textEnd;  // end of the line's text, before its "\r\n" or "\n"
  size_t next;     // start of the next line; the content's size after the last line
  bool ended;      // the line has a line end
  LineKind kind;
  Span name;       // section or key name, trimmed
  size_t equals;   // entries: offset of the "="
  Span value;      // entries: the value, trimmed
};

Line ReadLine(const char* content, size_t size, size_t begin)
{
  Line line{};
  const char* start = content + begin;
  const char* newline = static_cast<const char*>(memchr(start, '\n', size - begin));
  line.ended = newline != nullptr;
  const char* end = newline ? newline : content + size;
  line.next = size_t(end - content) + (newline ? 1 : 0);
  if (newline && end > start && end[-1] == '\r')
    end--;
  line.textEnd = size_t(end - content);
  line.kind = LINE_OTHER;

  const char* first = start;
  while (first < end && IsBlank(*first))
    first++;
  if (first == end || *first == ';' || *first == '#')
    return line;
  if (*first == '[')
  {
    const char* close = static_cast<const char*>(memchr(first + 1, ']', size_t(end - first - 1)));
    if (close)
    {
      line.kind = LINE_SECTION;
      line.name = Trim(first + 1, close);
    }
    return line;
  }
  const char* equals = static_cast<const char*>(memchr(start, '=', size_t(end - start)));
  if (equals)
  {
    line.kind = LINE_ENTRY;
    line.name = Trim(start, equals);
    line.equals = size_t(equals - content);
    line.value = Trim(equals + 1, end);
  }
  return line;
}

// Where a key stands in the content, or where it would go.
struct Place
{
  bool entry;           // the key's first entry was found: entryLine
  Line entryLine;
  bool section;         // the section was found: a new key goes at insertAt
  size_t insertAt;      // after the first such section's header or its last entry
  bool breakBefore;     // the line before insertAt lacks its line end
};

Place Find(const char* content, size_t size, Span section, Span key)
{
  Place place{};
  bool inSection = false;
  bool inFirstSection = false;
  for (size_t at = 0; at < size;)
  {
    const Line line = ReadLine(content, size, at);
    at = line.next;
    if (line.kind == LINE_SECTION)
    {
      inSection = SameName(line.name, section);
      inFirstSection = inSection && !place.section;
      if (inFirstSection)
        place.section = true;
    }
    else if (line.kind != LINE_ENTRY || !inSection)
      continue;
    else if (SameName(line.name, key))
    {
      place.entry = true;
      place.entryLine = line;
      return place;
    }
    if (inFirstSection)
    {
      place.insertAt = line.next;
      place.breakBefore = !line.ended;
    }
  }
  return place;
}

// The content's line end (that of its first line), "\n" for content without one.
const char* LineEnd(const char* content, size_t size)
{
  const char* newline = static_cast<const char*>(memchr(content, '\n', size));
  return newline && newline > content && newline[-1] == '\r' ? "\r\n" : "\n";
}

// Reads the whole file. A missing file gives no content and exists false; false
// when the file is there but cannot be read or is not a regular file.
bool LoadFile(const char* fileName, Buffer* content, bool* exists, mode_t* mode)
{
  *exists = false;
  const int fd = LTOpenRegularFile(fileName, false);
  if (fd < 0)
    return errno == ENOENT;
  *exists = true;
  struct stat status;
  bool ok = fstat(fd, &status) == 0;
  *mode = ok ? status.st_mode & 07777 : 0600;
  char chunk[4096];
  while (ok)
  {
    const ssize_t n = read(fd, chunk, sizeof(chunk));
    if (n == 0)
      break;
    if (n < 0)
      ok = errno == EINTR;
    else
      ok = content->Append(chunk, size_t(n));
  }
  close(fd);
  return ok;
}

bool WriteAll(int fd, const char* data, size_t size)
{
  while (size > 0)
  {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Syncs the folder that holds the file, so that a rename in it is stored.
void SyncFolder(const char* fileName)
{
  const char* slash = strrchr(fileName, '/');
  Buffer folder;
  const bool named = slash ? folder.Append(fileName, size_t(slash - fileName) + 1)
                           : folder.Append(".");
  if (!named || !folder.Append("", 1))
    return;
  const int fd = open(folder.Data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  fsync(fd);
  close(fd);
}

// Makes a new file beside the target (name: the target's, a suffix), open for
// writing; -1 when none can be made.
int CreateTemporary(const char* target, Buffer* name)
{
  for (int attempt = 0; attempt < 100; attempt++)
  {
    char suffix[48];
    snprintf(suffix, sizeof(suffix), ".tmp%ld-%u", long(getpid()), GTemporaryCount++);
    Buffer candidate;
    if (!candidate.Append(target) || !candidate.Append(suffix) || !candidate.Append("", 1))
      return -1;
    const int fd = open(candidate.Data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST)
      continue;
    if (fd >= 0 && !name->Append(candidate.Data(), candidate.Size()))
    {
      close(fd);
      unlink(candidate.Data());
      return -1;
    }
    return fd;
  }
  return -1;
}

// Puts content in place of the target's through a synced file beside it; the old
// file stays as it was unless everything succeeds.
bool ReplaceFile(const char* target, const Buffer& content, bool exists, mode_t mode)
{
  Buffer name;
  const int fd = CreateTemporary(target, &name);
  if (fd < 0)
    return false;
  if (exists)
    fchmod(fd, mode);
  const int fault = GFault.load();
  const size_t count = fault == LT_PROFILE_FAULT_WRITE ? content.Size() / 2 : content.Size();
  bool ok = WriteAll(fd, content.Data(), count) && fault != LT_PROFILE_FAULT_WRITE &&
            fault != LT_PROFILE_FAULT_SYNC && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && fault != LT_PROFILE_FAULT_RENAME && rename(name.Data(), target) == 0;
  if (!ok)
  {
    unlink(name.Data());
    return false;
  }
  SyncFolder(target);
  return true;
}

bool AppendEntry(Buffer* content, Span key, const char* value, const char* lineEnd)
{
  return content->Append(key.text, key.size) && content->Append("=") &&
         content->Append(value) && content->Append(lineEnd);
}

bool Update(const char* target, Span section, Span key, const char* value)
{
  Buffer old;
  bool exists = false;
  mode_t mode = 0;
  if (!LoadFile(target, &old, &exists, &mode))
    return false;
  const char* text = old.Data();
  const size_t size = old.Size();
  const char* lineEnd = LineEnd(text, size);
  const Place place = Find(text, size, section, key);

  Buffer updated;
  bool ok;
  if (place.entry)
  {
    const size_t rest = place.entryLine.textEnd;
    ok = updated.Append(text, place.entryLine.equals + 1) && updated.Append(value) &&
         updated.Append(text + rest, size - rest);
  }
  else if (place.section)
  {
    ok = updated.Append(text, place.insertAt) &&
         (!place.breakBefore || updated.Append(lineEnd)) &&
         AppendEntry(&updated, key, value, lineEnd) &&
         updated.Append(text + place.insertAt, size - place.insertAt);
  }
  else
  {
    ok = updated.Append(text, size) &&
         (size == 0 || text[size - 1] == '\n' || updated.Append(lineEnd)) &&
         updated.Append("[") && updated.Append(section.text, section.size) &&
         updated.Append("]") && updated.Append(lineEnd) &&
         AppendEntry(&updated, key, value, lineEnd);
  }
  if (!ok)
    return false;
  if (exists && updated.Size() == size && memcmp(updated.Data(), text, size) == 0)
    return true;
  return ReplaceFile(target, updated, exists, mode);
}

}

int LTGetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, int size, const char* fileName)
{
  if (!buffer || size <= 0)
    return 0;
  const char* result = defaultValue ? defaultValue : "";
  size_t length = strlen(result);
  Buffer content;
  bool exists = false;
  mode_t mode = 0;
  if (section && key && fileName && LoadFile(fileName, &content, &exists, &mode))
  {
    const Place place = Find(content.Data(), content.Size(), Trim(section), Trim(key));
    if (place.entry)
    {
      result = place.entryLine.value.text;
      length = place.entryLine.value.size;
    }
  }
  const size_t copied = length < size_t(size) ? length : size_t(size - 1);
  memcpy(buffer, result, copied);
  buffer[copied] = '\0';
  return int(copied);
}

bool LTWritePrivateProfileString(const char* section, const char* key, const char* value,
                                 const char* fileName)
{
  if (!section || !key || !value || !fileName || !fileName[0])
    return false;
  if (strpbrk(section, "]\r\n") || strpbrk(key, "=\r\n") || strpbrk(value, "\r\n"))
    return false;
  const Span keyName = Trim(key);
  if (keyName.size == 0 || strchr("[;#", keyName.text[0]))
    return false;
  // A link keeps pointing at the file: the new file goes beside the one it names.
  char* resolved = realpath(fileName, nullptr);
  const bool written = Update(resolved ? resolved : fileName, Trim(section), keyName, value);
  free(resolved);
  return written;
}

void LTSetPrivateProfileFault(LTProfileFault fault)
{
  GFault.store(fault);
}
