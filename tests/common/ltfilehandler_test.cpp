/*
 * Checks how LTFileHandler turns file names into stream operations and how LTFormatHandler picks
 * one of its handlers by name or by content and passes the work on. FakeHandler stands in for a
 * format: it counts its calls and notes the stream position at which Identify and Read were
 * entered, which lets the tests prove rewinding and show that a refused call never reached the
 * handler. ByteStream supplies the input from memory, and TestRegistry opens up the registry's
 * handler list so that it can be filled.
 */
#include "common/ltfilehandler.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "common/ltformathandler.h"
#include "common/ltstream.h"
#include "support/lttempdir.h"

namespace
{

// Seekable byte stream over a vector.
class ByteStream : public LTStream
{
public:
  explicit ByteStream(std::vector<unsigned char> bytes) : FBytes(bytes) {}

  // Copies no more than is left and advances by that amount: with 4 bytes and position 3, a
  // request for 3 gives 1, and the next gives 0. Tests that set FPosition directly must keep it
  // within the size, or the amount left turns negative.
  int Read(void* buffer, int count) override
  {
    if (count <= 0)
      return 0;
    int left = (int)FBytes.size() - FPosition;
    int n = count < left ? count : left;
    if (n > 0)
      memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    return n;
  }
  int GetPosition() override { return FPosition; }
  // Takes absolute offsets only, from 0 up to and including the size. A refused seek leaves the
  // position unchanged.
  bool Seek(int offset, int origin) override
  {
    if (origin != 0 || offset < 0 || offset > (int)FBytes.size())
      return false;
    FPosition = offset;
    return true;
  }
  int GetSize() override { return (int)FBytes.size(); }

  std::vector<unsigned char> FBytes;
  // Open to the tests, which set it to start a stream somewhere other than at its beginning.
  int FPosition = 0;
};

// A handler of a made-up format: a file whose first bytes are its magic text.
// Every call is counted; Read and Write move the stream to show they got it.
class FakeHandler : public LTFileHandler
{
public:
  // The extension and magic pointers are kept without copying the text, so they have to outlive
  // the handler; the tests pass string literals. The deleted counter is optional and is raised
  // once by the destructor.
  FakeHandler(int capabilities, std::vector<const char*> extensions, const char* magic,
              int* deleted = nullptr)
      : FCapabilities(capabilities), FExtensions(extensions), FMagic(magic), FDeleted(deleted)
  {
  }
  ~FakeHandler() override
  {
    if (FDeleted)
      (*FDeleted)++;
  }

  int GetExtensionCount() const override { return (int)FExtensions.size(); }
  // The index is not checked here, so callers have to stay below GetExtensionCount.
  const char* GetExtension(int index) const override { return FExtensions[index]; }
  const char* GetDescription() const override { return FDescription; }
  int GetCapabilities() const override { return FCapabilities; }

  // A preset result is returned without touching the stream. Otherwise Identify reads as many
  // bytes as the magic is long and leaves the stream behind them, so whoever calls next has to
  // rewind. Input shorter than the magic gives LT_ERR_READ, not LT_ERR_NOT_RECOGNISED.
  int Identify(LTStream* stream) override
  {
    FIdentifyCalls++;
    FPositions.push_back(stream->GetPosition());
    if (FIdentifyResult)
      return FIdentifyResult;
    size_t n = strlen(FMagic);
    std::vector<char> head(n);
    if (stream->Read(head.data(), (int)n) != (int)n)
      return LT_ERR_READ;
    return memcmp(head.data(), FMagic, n) == 0 ? LT_OK : LT_ERR_NOT_RECOGNISED;
  }
  // The target must point to a char. It is filled before FReadResult is returned, so a preset
  // error still comes with the byte that was read.
  int Read(LTStream* stream, void* target) override
  {
    FReadCalls++;
    FPositions.push_back(stream->GetPosition());
    char byte;
    if (stream->Read(&byte, 1) != 1)
      return LT_ERR_READ;
    *(char*)target = byte;
    return FReadResult;
  }
  // Treats the source as text ending in a zero, which is not written itself. A short count from
  // the stream becomes LT_ERR_WRITE.
  int Write(LTStream* stream, void* source) override
  {
    FWriteCalls++;
    const char* text = (const char*)source;
    return stream->Write(text, (int)strlen(text)) == (int)strlen(text) ? LT_OK : LT_ERR_WRITE;
  }

  int FCapabilities;
  std::vector<const char*> FExtensions;
  const char* FMagic;
  const char* FDescription = "";
  int* FDeleted;
  int FIdentifyResult = 0;  // 0: check the magic
  int FReadResult = LT_OK;
  int FIdentifyCalls = 0;
  int FReadCalls = 0;
  int FWriteCalls = 0;
  // The stream position on entry to Identify and Read, in the order of the calls. Write adds
  // nothing here.
  std::vector<int> FPositions;
};

// A registry that can be filled, for the test.
class TestRegistry : public LTFormatHandler
{
public:
  // Hands the pointer back so that a test can inspect the handler later. The registry owns it, so
  // the pointer is good only while the registry lives.
  FakeHandler* Add(FakeHandler* handler)
  {
    FHandlers.Add(handler);
    return handler;
  }
  void AddNull() { FHandlers.Add(nullptr); }
};

const int ALL = LT_CAP_IDENTIFY | LT_CAP_READ | LT_CAP_WRITE | LT_CAP_STREAM;

// Follows links and also answers true for folders and devices, which the /dev/full test relies on.
bool Exists(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The assertion ends only this helper, not the test that called it. The text stops at its first
// zero byte.
void WriteBytes(const std::string& path, const char* text)
{
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fputs(text, file);
  fclose(file);
}

// A file that cannot be opened gives the same empty text as an empty file, so tests that care
// about the difference ask Exists.
std::string ReadBytes(const std::string& path)
{
  std::string text;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file)
    return text;
  // An int, so that a byte of 0xFF stays distinct from EOF.
  int c;
  while ((c = fgetc(file)) != EOF)
    text += (char)c;
  fclose(file);
  return text;
}

} // namespace

TEST(LTFileHandlerTest, ErrorTexts)
{
  struct Case
  {
    int code;
    const char* text;
  };
  // The codes are written as numbers so that renumbering a constant fails here. 0, -100 and -113
  // lie just outside the known ranges, and INT_MIN catches a lookup that negates the code, since
  // its negative does not fit an int.
  const Case cases[] = {
      {LT_OK, "Ok"},
      {-101, "Error opening file"},
      {-102, "File not recognised"},
      {-103, "Error reading from file"},
      {-104, "Out of memory"},
      {-105, "File contains invalid or corrupt data"},
      {-106, "Format/Sub-type not supported"},
      {-107, "Internal Error"},
      {-108, "Unexpected end of file"},
      {-109, "Error creating file"},
      {-110, "Write failed"},
      {-111, "Anonymous Error/Identification failure"},
      {-112, "Validation failed (CRC/Checksum failure)"},
      {0, "Unknown Error"},
      {-113, "Unknown Error"},
      {-100, "Unknown Error"},
      {2, "Unknown Error"},
      {INT_MIN, "Unknown Error"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(LTFileHandler::GetErrorText(c.code).CStr(), c.text) << c.code;
}

TEST(LTFileHandlerTest, BaseAnswers)
{
  LTFileHandler base;
  EXPECT_EQ(base.GetExtensionCount(), 0);
  EXPECT_STREQ(base.GetExtension(0), "");
  EXPECT_STREQ(base.GetDescription(), "");
  EXPECT_EQ(base.GetCapabilities(), 0);
  EXPECT_EQ(base.GetReserved(), 0);
  ByteStream stream({1, 2, 3});
  char target;
  EXPECT_EQ(base.Identify(&stream), LT_ERR_INTERNAL);
  EXPECT_EQ(base.Read(&stream, &target), LT_ERR_INTERNAL);
  EXPECT_EQ(base.Write(&stream, &target), LT_ERR_INTERNAL);
  // The missing stream capability is reported as LT_ERR_IDENTIFY; no attempt to open the name
  // shows up as LT_ERR_OPEN.
  EXPECT_EQ(base.IdentifyFile("anything"), LT_ERR_IDENTIFY);

  // Claiming the stream capability without the operations fails visibly.
  LTTempDir folder;
  std::string path = folder.File("some.bin");
  // The file has to exist, or the wrappers would answer LT_ERR_OPEN before they reach the
  // operation.
  WriteBytes(path, "x");
  class Claiming : public LTFileHandler
  {
    int GetCapabilities() const override { return 15; }
  } claiming;
  EXPECT_EQ(claiming.IdentifyFile(path.c_str()), LT_ERR_INTERNAL);
  EXPECT_EQ(claiming.ReadFile(path.c_str(), &target), LT_ERR_INTERNAL);
}

// Extensions bring their own dot: each gets a "*" in front and a ";" between neighbours, so ".jpg"
// and ".jif" begin as "*.jpg;*.jif". The filter text adds the pattern in brackets after the
// description, and the brackets and the space stay even when both parts are empty.
TEST(LTFileHandlerTest, FilterStrings)
{
  struct Case
  {
    std::vector<const char*> extensions;
    const char* description;
    const char* pattern;
    const char* filter;
  };
  const Case cases[] = {
      {{".jpg", ".jif", ".jpeg"}, "JPEG - JFIF Compliant", "*.jpg;*.jif;*.jpeg",
       "JPEG - JFIF Compliant (*.jpg;*.jif;*.jpeg)"},
      {{".lrn"}, "Lorvantide LRN Files", "*.lrn", "Lorvantide LRN Files (*.lrn)"},
      {{}, "Nothing", "", "Nothing ()"},
      {{}, "", "", " ()"},
  };
  for (const Case& c : cases)
  {
    FakeHandler handler(ALL, c.extensions, "M");
    handler.FDescription = c.description;
    EXPECT_STREQ(handler.GetFilterPattern().CStr(), c.pattern);
    EXPECT_STREQ(handler.GetFilterDescription().CStr(), c.filter);
  }
}

// The refusal has to come before the file is opened, above all for WriteFile: creating first would
// leave an empty file behind, or wipe an existing one.
TEST(LTFileHandlerTest, FileNameWrappersNeedTheStreamCapability)
{
  LTTempDir folder;
  std::string path = folder.File("new.fak");
  FakeHandler handler(LT_CAP_IDENTIFY | LT_CAP_READ | LT_CAP_WRITE, {".fak"}, "FAKE");
  char target = 0;
  char source[] = "data";
  EXPECT_EQ(handler.IdentifyFile(path.c_str()), LT_ERR_IDENTIFY);
  EXPECT_EQ(handler.ReadFile(path.c_str(), &target), LT_ERR_IDENTIFY);
  EXPECT_EQ(handler.WriteFile(path.c_str(), source), LT_ERR_IDENTIFY);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(handler.FIdentifyCalls + handler.FReadCalls + handler.FWriteCalls, 0);
}

TEST(LTFileHandlerTest, FileNameWrappers)
{
  LTTempDir folder;
  FakeHandler handler(ALL, {".fak"}, "FAKE");
  char target = 0;
  char source[] = "FAKE body";

  // A null name is answered like one that cannot be opened: LT_ERR_OPEN for identifying and
  // reading, LT_ERR_CREATE for writing.
  std::string missing = folder.File("missing.fak");
  EXPECT_EQ(handler.IdentifyFile(missing.c_str()), LT_ERR_OPEN);
  EXPECT_EQ(handler.ReadFile(missing.c_str(), &target), LT_ERR_OPEN);
  EXPECT_EQ(handler.IdentifyFile(nullptr), LT_ERR_OPEN);
  EXPECT_EQ(handler.ReadFile(nullptr, &target), LT_ERR_OPEN);
  EXPECT_EQ(handler.WriteFile(nullptr, source), LT_ERR_CREATE);
  std::string nowhere = folder.File("no/such/folder/out.fak");
  EXPECT_EQ(handler.WriteFile(nowhere.c_str(), source), LT_ERR_CREATE);
  // Only regular files are read: a folder or a device gives the open error at once.
  for (const std::string& name : {folder.Path(), std::string("/dev/zero")})
  {
    EXPECT_EQ(handler.IdentifyFile(name.c_str()), LT_ERR_OPEN) << name;
    EXPECT_EQ(handler.ReadFile(name.c_str(), &target), LT_ERR_OPEN) << name;
  }
  // None of the failed opens above may have reached the handler's own operations.
  EXPECT_EQ(handler.FIdentifyCalls + handler.FReadCalls + handler.FWriteCalls, 0);

  std::string path = folder.File("out.fak");
  EXPECT_EQ(handler.WriteFile(path.c_str(), source), LT_OK);
  EXPECT_EQ(ReadBytes(path), "FAKE body");  // closed and complete when the call returns
  EXPECT_EQ(handler.IdentifyFile(path.c_str()), LT_OK);
  EXPECT_EQ(handler.ReadFile(path.c_str(), &target), LT_OK);
  EXPECT_EQ(target, 'F');

  // The stream operation's result passes through unchanged.
  handler.FReadResult = LT_ERR_CORRUPT;
  EXPECT_EQ(handler.ReadFile(path.c_str(), &target), LT_ERR_CORRUPT);
  std::string other = folder.File("other.fak");
  // Four bytes, as many as the magic, so Identify gets to the comparison; a shorter file would
  // give LT_ERR_READ instead.
  WriteBytes(other, "JUNK");
  EXPECT_EQ(handler.IdentifyFile(other.c_str()), LT_ERR_NOT_RECOGNISED);
}

TEST(LTFileHandlerTest, WriteFileReportsBytesLostOnClosing)
{
  // The device takes the buffered write but refuses the bytes when they are flushed.
  if (!Exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full";
  FakeHandler handler(ALL, {".fak"}, "FAKE");
  char source[] = "FAKE body";
  EXPECT_EQ(handler.WriteFile("/dev/full", source), LT_ERR_WRITE);
  // One call shows that the file was opened and the handler ran, so the error does not come from a
  // refused open. The wrapper has to let a failure on closing replace a good result from Write.
  EXPECT_EQ(handler.FWriteCalls, 1);
}

// With nothing to choose from, lookups give null and operations give LT_ERR_NOT_RECOGNISED. That
// ReadFile does not answer LT_ERR_OPEN shows that the handler is chosen before the file is opened.
TEST(LTFormatHandlerTest, EmptyRegistry)
{
  LTFormatHandler registry;
  ByteStream stream({'F', 'A', 'K', 'E'});
  char target;
  EXPECT_EQ(registry.GetHandlerCount(), 0);
  EXPECT_EQ(registry.GetHandler(0), nullptr);
  EXPECT_EQ(registry.FindHandler(&stream), nullptr);
  EXPECT_EQ(registry.FindHandler(&stream, "a.fak"), nullptr);
  EXPECT_EQ(registry.FindHandlerByName("a.fak", 0), nullptr);
  EXPECT_EQ(registry.Read(&stream, &target), LT_ERR_NOT_RECOGNISED);
  EXPECT_EQ(registry.ReadFile("a.fak", &target), LT_ERR_NOT_RECOGNISED);
  EXPECT_EQ(registry.WriteFile("a.fak", &target), LT_ERR_NOT_RECOGNISED);
}

TEST(LTFormatHandlerTest, OwnsAndDeletesItsHandlers)
{
  // Declared outside the inner block because the destructors raise it while the registry is being
  // destroyed.
  int deleted = 0;
  {
    TestRegistry registry;
    FakeHandler* first = registry.Add(new FakeHandler(ALL, {".a"}, "A", &deleted));
    registry.AddNull();
    FakeHandler* third = registry.Add(new FakeHandler(ALL, {".b"}, "B", &deleted));
    EXPECT_EQ(registry.GetHandlerCount(), 3);
    EXPECT_EQ(registry.GetHandler(0), first);
    EXPECT_EQ(registry.GetHandler(1), nullptr);
    EXPECT_EQ(registry.GetHandler(2), third);
    // An index past either end gives null just as the empty slot does, so a null answer does not
    // mark the end of the list; loops have to use GetHandlerCount.
    EXPECT_EQ(registry.GetHandler(3), nullptr);
    EXPECT_EQ(registry.GetHandler(-1), nullptr);
    EXPECT_EQ(registry.FindHandlerByName("x.b", LT_CAP_READ), third);  // passes the null slot
  }
  // Three slots but two deletions: the null slot counts as an entry and has nothing to delete.
  EXPECT_EQ(deleted, 2);
}

// The first handler in order of registration wins if one of its extensions occurs in the name,
// whatever the case, and it has every capability asked for. The reader is registered ahead of the
// writer with the same extension so that the order and the capability check can be told apart.
TEST(LTFormatHandlerTest, ChoiceByName)
{
  TestRegistry registry;
  FakeHandler* reader = registry.Add(new FakeHandler(LT_CAP_READ | LT_CAP_STREAM, {".lrn"}, "L"));
  FakeHandler* writer = registry.Add(new FakeHandler(ALL, {".lrn"}, "L"));
  FakeHandler* jpeg = registry.Add(new FakeHandler(ALL, {".jpg", ".jif", ".jpeg"}, "J"));

  struct Case
  {
    const char* name;
    int capabilities;
    LTFileHandler* found;
  };
  // "notes.lrn.txt" is found because the extension may stand anywhere in the name. Asking for
  // LT_CAP_WRITE passes over the reader and reaches the writer, while 0 asks for nothing and takes
  // the first match. No handler here has bit 16, so that request finds none.
  const Case cases[] = {
      {"Scenes\\Face.LRN", 0, reader},
      {"notes.lrn.txt", LT_CAP_READ, reader},
      {"Face.lrn", LT_CAP_WRITE, writer},
      {"Face.lrn", LT_CAP_READ | LT_CAP_WRITE, writer},
      {"PHOTO.JPEG", LT_CAP_WRITE, jpeg},
      {"photo.jif", LT_CAP_READ, jpeg},
      {"photo.png", 0, nullptr},
      {"face.lr", 0, nullptr},
      {"", 0, nullptr},
      {nullptr, 0, nullptr},
      {"face.lrn", 16, nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(registry.FindHandlerByName(c.name, c.capabilities), c.found);
  }
}

// A handler answering LT_OK is taken at once and ends the search. Failing that, the first one that
// answered LT_ERR_IDENTIFY is taken; other errors rule a handler out. In the second case two such
// answers come first, yet the third handler wins.
TEST(LTFormatHandlerTest, ChoiceByContentOnAStream)
{
  struct Case
  {
    const char* name;
    std::vector<int> answers;  // Identify result of each handler; 0 checks the magic
    int found;                 // index of the chosen handler, -1 for none
  };
  const Case cases[] = {
      {"first that recognises", {LT_ERR_NOT_RECOGNISED, LT_OK, LT_OK}, 1},
      {"recognised beats anonymous", {LT_ERR_IDENTIFY, LT_ERR_IDENTIFY, LT_OK}, 2},
      {"first anonymous", {LT_ERR_READ, LT_ERR_IDENTIFY, LT_ERR_IDENTIFY}, 1},
      {"none", {LT_ERR_READ, LT_ERR_NOT_RECOGNISED, LT_ERR_INTERNAL}, -1},
      {"by magic", {0, 0, 0}, 2},
  };
  const char* magics[] = {"ONE", "TWO", "SCN"};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TestRegistry registry;
    std::vector<FakeHandler*> handlers;
    for (size_t i = 0; i < c.answers.size(); i++)
    {
      handlers.push_back(registry.Add(new FakeHandler(ALL, {".x"}, magics[i])));
      handlers.back()->FIdentifyResult = c.answers[i];
    }
    ByteStream stream({'S', 'C', 'N', '!'});
    // Starting at 2 means that even the first handler needs a rewind. Those that check the magic
    // move the stream by 3, so the rewind has to be repeated before the next one.
    stream.FPosition = 2;
    LTFileHandler* found = registry.FindHandler(&stream);
    EXPECT_EQ(found, c.found < 0 ? nullptr : handlers[c.found]);

    // Every handler asked was asked at position 0; none after the one recognised.
    for (size_t i = 0; i < handlers.size(); i++)
    {
      // With -1 the first test settles it before answers is indexed. A fallback is known only
      // after the full round, so "first anonymous" expects three calls, whereas "first that
      // recognises" expects handlers 0 and 1 but not 2.
      bool asked = c.found < 0 || c.answers[c.found] != LT_OK || (int)i <= c.found;
      EXPECT_EQ(handlers[i]->FIdentifyCalls, asked ? 1 : 0) << i;
      for (int position : handlers[i]->FPositions)
        EXPECT_EQ(position, 0) << i;
    }
  }
}

TEST(LTFormatHandlerTest, ChoiceByContentNeedsTheCapabilities)
{
  TestRegistry registry;
  // Both handlers carry the magic that the stream holds, so only their missing capability bits can
  // keep them from being chosen.
  FakeHandler* noIdentify = registry.Add(
      new FakeHandler(LT_CAP_READ | LT_CAP_WRITE | LT_CAP_STREAM, {".x"}, "SCN"));
  FakeHandler* noStream = registry.Add(new FakeHandler(LT_CAP_IDENTIFY | LT_CAP_READ, {".x"}, "SCN"));
  ByteStream stream({'S', 'C', 'N'});
  EXPECT_EQ(registry.FindHandler(&stream), nullptr);
  // With neither a stream nor a name there is nothing to identify, and the answer is null.
  EXPECT_EQ(registry.FindHandler(nullptr, nullptr), nullptr);
  EXPECT_EQ(noIdentify->FIdentifyCalls + noStream->FIdentifyCalls, 0);

  // Without a stream only the identify bit is needed; the handler without the stream
  // bit then answers LT_ERR_IDENTIFY from IdentifyFile and is kept as the fallback.
  EXPECT_EQ(registry.FindHandler(nullptr, "whatever.x"), noStream);
  // IdentifyFile refused on the capability alone, so the handler's Identify was not reached.
  EXPECT_EQ(noStream->FIdentifyCalls, 0);
}

TEST(LTFormatHandlerTest, ChoiceByContentOfANamedFile)
{
  LTTempDir folder;
  // The extension matches neither handler, so the choice below can come only from the content.
  std::string path = folder.File("scene.dat");
  WriteBytes(path, "TWO and more");
  TestRegistry registry;
  registry.Add(new FakeHandler(ALL, {".one"}, "ONE"));
  FakeHandler* two = registry.Add(new FakeHandler(ALL, {".two"}, "TWO"));
  EXPECT_EQ(registry.FindHandler(nullptr, path.c_str()), two);
  // For a missing file the handlers answer LT_ERR_OPEN, which is neither recognition nor a
  // fallback.
  EXPECT_EQ(registry.FindHandler(nullptr, folder.File("missing").c_str()), nullptr);

  // With a stream the name is not used.
  ByteStream stream({'O', 'N', 'E'});
  // The file would lead to the second handler; the stream's content leads to the first.
  EXPECT_EQ(registry.FindHandler(&stream, path.c_str()), registry.GetHandler(0));
}

TEST(LTFormatHandlerTest, ReadThroughTheRegistry)
{
  TestRegistry registry;
  registry.Add(new FakeHandler(ALL, {".one"}, "ONE"));
  FakeHandler* two = registry.Add(new FakeHandler(ALL, {".two"}, "TWO"));
  char target = 0;

  ByteStream stream({'T', 'W', 'O', '!'});
  EXPECT_EQ(registry.Read(&stream, &target), LT_OK);
  EXPECT_EQ(two->FReadCalls, 1);
  // Identify left the stream at 3. Without the rewind, Read would have delivered '!' instead of
  // 'T'.
  EXPECT_EQ(two->FPositions.back(), 0);  // rewound after Identify read the magic
  EXPECT_EQ(target, 'T');

  two->FReadResult = LT_ERR_CORRUPT;
  // From position 3 a single byte is left, too few for the magic, so this works only if the
  // registry rewinds before identifying as well.
  stream.FPosition = 3;
  EXPECT_EQ(registry.Read(&stream, &target), LT_ERR_CORRUPT);

  ByteStream unknown({'?', '?', '?'});
  EXPECT_EQ(registry.Read(&unknown, &target), LT_ERR_NOT_RECOGNISED);
  // A null stream is answered like unknown content and must not be dereferenced.
  EXPECT_EQ(registry.Read(nullptr, &target), LT_ERR_NOT_RECOGNISED);
}

TEST(LTFormatHandlerTest, FilesThroughTheRegistry)
{
  LTTempDir folder;
  TestRegistry registry;
  FakeHandler* readOnly = registry.Add(new FakeHandler(LT_CAP_READ | LT_CAP_STREAM, {".ro"}, "RO"));
  FakeHandler* both = registry.Add(new FakeHandler(ALL, {".rw"}, "RW"));
  char source[] = "RW content";
  char target = 0;

  // The upper-case extension still finds the handler registered for ".rw".
  std::string rw = folder.File("Out.RW");
  EXPECT_EQ(registry.WriteFile(rw.c_str(), source), LT_OK);
  EXPECT_EQ(ReadBytes(rw), "RW content");
  EXPECT_EQ(registry.ReadFile(rw.c_str(), &target), LT_OK);
  EXPECT_EQ(target, 'R');
  EXPECT_EQ(both->FReadCalls, 1);

  std::string ro = folder.File("out.ro");
  EXPECT_EQ(registry.WriteFile(ro.c_str(), source), LT_ERR_NOT_RECOGNISED);
  // The handler lacks the write capability, so none is chosen and the file must not be created.
  EXPECT_FALSE(Exists(ro));
  EXPECT_EQ(registry.ReadFile(ro.c_str(), &target), LT_ERR_OPEN);  // the handler's answer
  EXPECT_EQ(readOnly->FWriteCalls, 0);
  // Compare with out.ro above: there a handler was found and its failed open is reported, here no
  // handler knows the extension.
  EXPECT_EQ(registry.ReadFile(folder.File("x.png").c_str(), &target), LT_ERR_NOT_RECOGNISED);
}
