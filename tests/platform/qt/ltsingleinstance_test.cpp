#include "platform/qt/ltsingleinstance.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/lttempdir.h"

namespace {

const char NAME[] = "Tesmaro";

// This program started again with the variable set runs as a peer instead of the tests:
// argv is <program> <role> <folder> [<path in hex>]. Roles:
//   send         a second start in folder that forwards the path; exit 0 when it was taken
//   send-nobody  the same as the user "nobody"
//   crash        a first start that ends without releasing its lock or its socket
const char PEER_VARIABLE[] = "TESMARO_SINGLE_INSTANCE_PEER";

const int PEER_NOT_SECOND = 2;
const int PEER_NO_USER = 3;

std::vector<std::string> OwnArguments()
{
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::string::size_type from = 0;
  while (from < all.size())
  {
    const std::string::size_type end = all.find('\0', from);
    arguments.push_back(all.substr(from, end - from));
    from = end == std::string::npos ? all.size() : end + 1;
  }
  return arguments;
}

bool BecomeNobody()
{
  const passwd* nobody = getpwnam("nobody");
  if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
    return false;
  // Changing user makes the process undumpable, which would keep the leak checker of the
  // sanitizer build from inspecting it at exit.
  prctl(PR_SET_DUMPABLE, 1);
  return true;
}

int PeerMain()
{
  const std::vector<std::string> arguments = OwnArguments();
  if (arguments.size() < 3)
    return 100;
  const std::string& role = arguments[1];
  if (role == "send-nobody" && !BecomeNobody())
    return PEER_NO_USER;
  static int argc = 1;
  static char name[] = "tesmaro_peer";
  static char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  LTSingleInstance instance(NAME, QString::fromStdString(arguments[2]));
  const LTSingleInstance::Role started = instance.Start();
  if (role == "crash")
    _exit(started == LTSingleInstance::ROLE_FIRST ? 0 : PEER_NOT_SECOND);
  if (started != LTSingleInstance::ROLE_SECOND)
    return PEER_NOT_SECOND;
  const QByteArray path = QByteArray::fromHex(QByteArray::fromStdString(arguments.size() > 3 ? arguments[3] : ""));
  return instance.Send(path.constData()) ? 0 : 1;
}

const int GPeer = [] {
  if (std::getenv(PEER_VARIABLE))
    std::exit(PeerMain());
  return 0;
}();

// Runs until done() holds or timeoutMs have passed, with the event loop turning.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// This program again, as a peer, with the event loop turning while it runs.
class Peer
{
public:
  void Start(const QString& role, const QString& folder, const QByteArray& path = QByteArray())
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(PEER_VARIABLE, "1");
    FProcess.setProcessEnvironment(environment);
    FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    FProcess.start(QCoreApplication::applicationFilePath(), {role, folder, QString::fromLatin1(path.toHex())});
  }
  // The exit code, or -1 when the peer does not end in time.
  int Wait()
  {
    if (!WaitUntil([this] { return FProcess.state() == QProcess::NotRunning; }, 30000))
    {
      FProcess.kill();
      FProcess.waitForFinished();
      return -1;
    }
    return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
  }

private:
  QProcess FProcess;
};

int RunPeer(const QString& role, const QString& folder, const QByteArray& path = QByteArray())
{
  Peer peer;
  peer.Start(role, folder, path);
  return peer.Wait();
}

std::string Terminated(const std::string& path)
{
  return path + std::string(1, '\0');
}

bool Exists(const QString& path)
{
  struct stat st;
  return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

class LTSingleInstanceTest : public ::testing::Test
{
protected:
  QString Folder() const { return QString::fromStdString(FDir.Path()); }
  // Where the service in Folder() keeps its lock and its socket.
  QString LockPath() const { return Folder() + "/" + NAME + ".lock"; }
  QString SocketPath() const { return Folder() + "/" + NAME + ".socket"; }

  // The running copy, recording every byte handed to it.
  void StartFirst(int idleTimeout = LTSingleInstance::DEFAULT_IDLE_TIMEOUT)
  {
    FFirst = std::make_unique<LTSingleInstance>(NAME, Folder());
    FFirst->SetIdleTimeout(idleTimeout);
    ASSERT_EQ(FFirst->Start(), LTSingleInstance::ROLE_FIRST) << FFirst->ErrorText().toStdString();
    FFirst->SetByteHandler([this](unsigned char c) {
      FReceived.push_back(char(c));
      if (c == 0 && FOnPath)
        FOnPath();
    });
  }

  // Sends path from a second process and waits until the running copy has it.
  void ExpectForwarded(const QByteArray& path)
  {
    const std::string expected = FReceived + Terminated(path.toStdString());
    EXPECT_EQ(RunPeer("send", Folder(), path), 0);
    EXPECT_TRUE(WaitUntil([&] { return FReceived.size() >= expected.size(); }));
    EXPECT_EQ(FReceived, expected);
  }

  LTTempDir FDir;
  std::unique_ptr<LTSingleInstance> FFirst;
  std::string FReceived;
  std::function<void()> FOnPath;
};

}  // namespace

TEST_F(LTSingleInstanceTest, SecondStartsHandTheirPathsWholeToTheFirst)
{
  StartFirst();
  EXPECT_EQ(FFirst->SocketPath(), SocketPath());
  EXPECT_TRUE(Exists(SocketPath()));
  EXPECT_TRUE(Exists(LockPath()));

  QByteArray everyByte;
  for (int c = 1; c < 256; ++c)
    everyByte.append(char(c));
  const QByteArray paths[] = {
      "/home/user/My Scenes/talk one.lrn",
      // No parameters: only the 0, an empty path.
      "",
      // Bytes above 127 arrive as they were sent.
      "/tmp/\xC3\xA9t\xE9/\x80\xFF.lrn",
      everyByte,
  };
  for (const QByteArray& path : paths)
  {
    SCOPED_TRACE(path.toHex().toStdString());
    ExpectForwarded(path);
  }

  // Closing the running copy gives up its lock.
  FFirst.reset();
  EXPECT_FALSE(Exists(LockPath()));
}

TEST_F(LTSingleInstanceTest, LockOfACrashedCopyIsTakenOver)
{
  ASSERT_EQ(RunPeer("crash", Folder()), 0);
  ASSERT_TRUE(Exists(LockPath()));
  ASSERT_TRUE(Exists(SocketPath()));

  StartFirst();
  ExpectForwarded("/after the crash.lrn");
}

TEST_F(LTSingleInstanceTest, LiveLockWithoutAnAnswerIsNeitherTakenNorListenedBeside)
{
  // A copy of this user that holds the lock but does not listen yet, or any more.
  // It has run for an hour.
  QLockFile held(LockPath());
  ASSERT_TRUE(held.tryLock(0));
  const struct timeval anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimes(QFile::encodeName(LockPath()).constData(), anHourAgo), 0);

  LTSingleInstance late(NAME, Folder());
  EXPECT_EQ(late.Start(200), LTSingleInstance::ROLE_UNANSWERED);
  EXPECT_FALSE(late.ErrorText().isEmpty());
  EXPECT_FALSE(Exists(SocketPath()));
  EXPECT_FALSE(late.Send("/x.lrn"));

  held.unlock();
  StartFirst();
}

TEST_F(LTSingleInstanceTest, StalledAndBrokenSendersNeitherBlockNorPrefixTheNextPath)
{
  StartFirst(300);
  QLocalSocket stalled, early;
  for (QLocalSocket* socket : {&stalled, &early})
  {
    socket->connectToServer(FFirst->SocketPath());
    ASSERT_TRUE(socket->waitForConnected(2000));
  }
  stalled.write("/stalled/");
  stalled.flush();
  early.write("/closed early/");
  early.flush();
  early.disconnectFromServer();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);

  // The stalled sender is still connected while the next one is served.
  ExpectForwarded("/next.lrn");

  // The silent connection is closed by the running copy; nothing of it was handed on.
  EXPECT_TRUE(WaitUntil([&] { return stalled.state() == QLocalSocket::UnconnectedState; }));
  ExpectForwarded("/last.lrn");
  EXPECT_EQ(FReceived, Terminated("/next.lrn") + Terminated("/last.lrn"));
}

TEST_F(LTSingleInstanceTest, LongestPathIsTakenALongerOneDropped)
{
  StartFirst(60000);
  const QByteArray longest(LTSingleInstance::MAX_PENDING, 'a');
  QLocalSocket fitting, flooding;
  for (QLocalSocket* socket : {&fitting, &flooding})
  {
    socket->connectToServer(FFirst->SocketPath());
    ASSERT_TRUE(socket->waitForConnected(2000));
  }
  flooding.write(longest + 'b');
  fitting.write(longest + '\0');

  EXPECT_TRUE(WaitUntil([&] { return flooding.state() == QLocalSocket::UnconnectedState; }));
  EXPECT_TRUE(WaitUntil([&] { return fitting.bytesAvailable() > 0; })) << "the whole path is confirmed";
  EXPECT_EQ(FReceived, Terminated(longest.toStdString()));
}

TEST_F(LTSingleInstanceTest, PathsArrivingWhileTheHandlerWaitsComeAfterIt)
{
  StartFirst();
  // The first path opens a message box, say: a nested event loop, during which the next
  // second start sends its path.
  std::string seenInside;
  int nextExit = -1;
  bool first = true;
  FOnPath = [&] {
    if (!first)
      return;
    first = false;
    Peer next;
    next.Start("send", Folder(), "/second.lrn");
    nextExit = next.Wait();
    seenInside = FReceived;
  };
  ASSERT_EQ(RunPeer("send", Folder(), "/first.lrn"), 0);
  const std::string both = Terminated("/first.lrn") + Terminated("/second.lrn");
  ASSERT_TRUE(WaitUntil([&] { return FReceived.size() >= both.size(); }));

  EXPECT_EQ(nextExit, 0) << "the second sender was answered while the handler waited";
  EXPECT_EQ(seenInside, Terminated("/first.lrn"));
  EXPECT_EQ(FReceived, both);
}

TEST_F(LTSingleInstanceTest, SendGivesUpOnACopyThatNeverReads)
{
  // A copy that listens but never takes its connections: the system accepts them for it.
  QLocalServer deaf;
  ASSERT_TRUE(deaf.listen(SocketPath()));
  const QByteArray paths[] = {
      "/short.lrn",
      // More than the socket buffers hold: writing itself stalls.
      QByteArray(8 << 20, 'p'),
  };
  for (const QByteArray& path : paths)
  {
    LTSingleInstance second(NAME, Folder());
    ASSERT_EQ(second.Start(), LTSingleInstance::ROLE_SECOND);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(second.Send(path.constData(), 300)) << path.size();
    EXPECT_LT(timer.elapsed(), 20000) << path.size();
  }
}

TEST_F(LTSingleInstanceTest, PeerOfAnotherUserIsDropped)
{
  if (geteuid() != 0 || !getpwnam("nobody"))
    GTEST_SKIP() << "needs root to run a peer as another user";
  // Let the other user reach the socket, as the abstract namespace or a careless folder
  // would; only the peer check stands in its way then.
  ASSERT_EQ(chmod(FDir.Path().c_str(), 0711), 0);
  StartFirst();
  ASSERT_EQ(chmod(QFile::encodeName(FFirst->SocketPath()).constData(), 0777), 0);

  EXPECT_EQ(RunPeer("send-nobody", Folder(), "/from/nobody.lrn"), 1);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(FReceived, "");
  ExpectForwarded("/own.lrn");
}

TEST(LTSingleInstancePrivateFolderTest, RuntimeFolderOnlyWhenPrivateElseOwnFolderUnderTemp)
{
  const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
  const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  const QByteArray savedTemp = qgetenv("TMPDIR");
  const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");

  LTTempDir dir;
  const std::string runtime = dir.File("runtime");
  const std::string open = dir.File("open");
  const std::string temp = dir.File("temp");
  const std::string own = temp + "/tesmaro-" + std::to_string(geteuid());
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(temp.c_str(), 0777), 0);
  qputenv("TMPDIR", QByteArray::fromStdString(temp));

  struct Case
  {
    const char* Name;
    const char* Runtime;  // null: unset
    std::function<void()> Prepare;
    std::string Folder;  // empty: refused
  };
  const bool root = geteuid() == 0 && getpwnam("nobody");
  const Case cases[] = {
      {"private runtime folder", runtime.c_str(), [] {}, runtime},
      {"runtime folder open to others", open.c_str(), [] {}, own},
      {"no runtime folder", nullptr, [] {}, own},
      {"relative runtime folder", "runtime", [] {}, own},
      {"own folder open to others", nullptr,
       [&] {
         ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
         ASSERT_EQ(chmod(own.c_str(), 0755), 0);
       },
       ""},
      {"own folder is a link", nullptr, [&] { ASSERT_EQ(symlink(runtime.c_str(), own.c_str()), 0); }, ""},
      {"own folder of another user", nullptr,
       [&] {
         ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
         if (root)
         {
           ASSERT_EQ(chown(own.c_str(), getpwnam("nobody")->pw_uid, 0), 0);
         }
       },
       root ? "" : own},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(own);
    if (c.Runtime)
      qputenv("XDG_RUNTIME_DIR", c.Runtime);
    else
      qunsetenv("XDG_RUNTIME_DIR");
    c.Prepare();
    QString error;
    const QString folder = LTSingleInstance::PrivateFolder(NAME, &error);
    EXPECT_EQ(folder.toStdString(), c.Folder);
    if (c.Folder.empty())
    {
      EXPECT_FALSE(error.isEmpty());
      LTSingleInstance refused(NAME);
      EXPECT_EQ(refused.Start(), LTSingleInstance::ROLE_ALONE);
    }
    else if (c.Folder == own)
    {
      struct stat st;
      ASSERT_EQ(lstat(own.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
  }

  if (hadRuntime)
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
  else
    qunsetenv("XDG_RUNTIME_DIR");
  if (hadTemp)
    qputenv("TMPDIR", savedTemp);
  else
    qunsetenv("TMPDIR");
}
