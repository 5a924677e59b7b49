#include "platform/qt/ltsingleinstance.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace
{

// How long one connection attempt may take; a local socket answers or refuses at once.
const int CONNECT_WAIT = 500;
// Pause between attempts while another copy holds the lock without answering.
const int RETRY_PAUSE = 50;
// The receiver's answer once it holds a whole path.
const char ACK = 1;

// A real folder (no link) owned by uid that no one else may enter.
bool IsPrivateFolder(const QByteArray& path, uid_t uid, QString* why)
{
  struct stat st;
  QString reason;
  if (lstat(path.constData(), &st) != 0)
    reason = QString::fromLocal8Bit(strerror(errno));
  else if (!S_ISDIR(st.st_mode))
    reason = QStringLiteral("not a folder");
  else if (st.st_uid != uid)
    reason = QStringLiteral("owned by another user");
  else if ((st.st_mode & 077) != 0)
    reason = QStringLiteral("open to other users");
  else
    return true;
  if (why)
    *why = QFile::decodeName(path) + QStringLiteral(": ") + reason;
  return false;
}

// The peer of a connected local socket runs as this process's user.
bool IsSameUser(qintptr descriptor)
{
  struct ucred cred;
  socklen_t length = sizeof(cred);
  if (descriptor < 0 || getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 ||
      length != sizeof(cred))
    return false;
  return cred.uid == geteuid();
}

int Remaining(const QDeadlineTimer& deadline)
{
  return int(qMax<qint64>(0, deadline.remainingTime()));
}

}  // namespace

LTSingleInstance::LTSingleInstance(const QString& name, const QString& folder) : FName(name), FFolder(folder)
{
}

LTSingleInstance::~LTSingleInstance()
{
  // Sockets still open go with the server; none of them may call back into a half-destroyed
  // object on the way.
  for (auto& entry : FConnections)
    QObject::disconnect(entry.first, nullptr, nullptr, nullptr);
  FConnections.clear();
  if (FServer)
  {
    QObject::disconnect(FServer.get(), nullptr, nullptr, nullptr);
    FServer->close();
    FServer.reset();
  }
  FClient.reset();
  // The lock goes last, so no start can take it while this copy still listens.
  FLock.reset();
}

QString LTSingleInstance::SocketPath() const
{
  return FFolder.isEmpty() ? QString() : FFolder + QLatin1Char('/') + FName + QStringLiteral(".socket");
}

QString LTSingleInstance::LockPath() const
{
  return FFolder.isEmpty() ? QString() : FFolder + QLatin1Char('/') + FName + QStringLiteral(".lock");
}

LTSingleInstance::Role LTSingleInstance::Start(int waitMs)
{
  if (FRole != ROLE_NONE)
    return FRole;
  if (FFolder.isEmpty())
  {
    FFolder = PrivateFolder(FName, &FError);
    if (FFolder.isEmpty())
      return FRole = ROLE_ALONE;
  }
  const QDeadlineTimer deadline(waitMs);
  if (TryConnect(CONNECT_WAIT))
    return FRole = ROLE_SECOND;

  FLock = std::make_unique<QLockFile>(LockPath());
  // Stale only when its owner process is gone, never by its age: a copy that has run for a
  // long time keeps it.
  FLock->setStaleLockTime(0);
  for (;;)
  {
    if (FLock->tryLock(0))
    {
      if (TryListen())
        return FRole = ROLE_FIRST;
      FLock->unlock();
      return FRole = ROLE_ALONE;
    }
    const QLockFile::LockError error = FLock->error();
    if (error == QLockFile::PermissionError || error == QLockFile::UnknownError)
    {
      FError = LockPath() + QStringLiteral(": the lock file cannot be made");
      return FRole = ROLE_ALONE;
    }
    // A live copy holds the lock: it is about to listen, or it is closing.
    if (deadline.hasExpired())
    {
      FError = QStringLiteral("a running copy holds %1 but does not answer").arg(LockPath());
      return FRole = ROLE_UNANSWERED;
    }
    QThread::msleep(RETRY_PAUSE);
    if (TryConnect(qMin(CONNECT_WAIT, Remaining(deadline))))
      return FRole = ROLE_SECOND;
  }
}

bool LTSingleInstance::TryConnect(int waitMs)
{
  FClient = std::make_unique<QLocalSocket>();
  FClient->connectToServer(SocketPath());
  if (FClient->waitForConnected(waitMs))
    return true;
  FClient.reset();
  return false;
}

bool LTSingleInstance::TryListen()
{
  FServer = std::make_unique<QLocalServer>();
  // Only this user may connect. Listening with an access option replaces a socket file
  // that is still there, left by a copy that crashed: the lock is ours.
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer->listen(SocketPath()))
  {
    FError = SocketPath() + QStringLiteral(": ") + FServer->errorString();
    FServer.reset();
    return false;
  }
  QObject::connect(FServer.get(), &QLocalServer::newConnection, FServer.get(), [this]() { Accept(); });
  return true;
}

bool LTSingleInstance::Send(const char* path, int waitMs)
{
  if (FRole != ROLE_SECOND || !FClient)
    return false;
  const QDeadlineTimer deadline(waitMs);
  QByteArray bytes(path ? path : "");
  bytes.append('\0');
  if (FClient->write(bytes) != bytes.size())
    return false;
  while (FClient->bytesToWrite() > 0)
  {
    if (deadline.hasExpired() || FClient->state() != QLocalSocket::ConnectedState)
      return false;
    FClient->waitForBytesWritten(Remaining(deadline));
  }
  while (FClient->bytesAvailable() < 1)
  {
    if (deadline.hasExpired() || FClient->state() != QLocalSocket::ConnectedState)
      return false;
    FClient->waitForReadyRead(Remaining(deadline));
  }
  char answer = 0;
  const bool taken = FClient->getChar(&answer) && answer == ACK;
  FClient->disconnectFromServer();
  return taken;
}

void LTSingleInstance::SetByteHandler(std::function<void(unsigned char)> handler)
{
  FHandler = std::move(handler);
  Deliver();
}

void LTSingleInstance::Accept()
{
  while (QLocalSocket* socket = FServer->nextPendingConnection())
  {
    if (!IsSameUser(socket->socketDescriptor()))
    {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    Connection& connection = FConnections[socket];
    connection.Idle = new QTimer(socket);
    connection.Idle->setSingleShot(true);
    connection.Idle->setInterval(FIdleTimeout);
    QObject::connect(connection.Idle, &QTimer::timeout, socket, [this, socket]() { Drop(socket); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket]() { Read(socket); });
    // The last bytes may come with the close.
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket]() {
      Read(socket);
      Drop(socket);
    });
    connection.Idle->start();
    Read(socket);
  }
}

void LTSingleInstance::Read(QLocalSocket* socket)
{
  auto found = FConnections.find(socket);
  if (found == FConnections.end())
    return;
  Connection& connection = found->second;
  const QByteArray bytes = socket->readAll();
  if (bytes.isEmpty())
    return;
  connection.Idle->start();
  int complete = 0;
  bool overflow = false;
  for (qsizetype from = 0; from < bytes.size();)
  {
    qsizetype end = bytes.indexOf('\0', from);
    const qsizetype stop = end < 0 ? bytes.size() : end;
    if (connection.Pending.size() + (stop - from) > MAX_PENDING)
    {
      overflow = true;
      break;
    }
    connection.Pending.append(bytes.constData() + from, stop - from);
    if (end < 0)
      break;
    FReady.push_back(std::exchange(connection.Pending, QByteArray()));
    ++complete;
    from = end + 1;
  }
  if (complete > 0)
  {
    socket->write(QByteArray(complete, ACK));
    socket->flush();
  }
  if (overflow)
    Drop(socket);
  // Never from inside the socket's own signal: a handler that runs a nested event loop
  // would have the connection closed and dropped under it.
  if (complete > 0)
    QTimer::singleShot(0, FServer.get(), [this]() { Deliver(); });
}

void LTSingleInstance::Drop(QLocalSocket* socket)
{
  if (FConnections.erase(socket) == 0)
    return;
  QObject::disconnect(socket, nullptr, nullptr, nullptr);
  socket->abort();
  socket->deleteLater();
}

void LTSingleInstance::Deliver()
{
  // A handler that runs a nested event loop may let further paths arrive: they wait here
  // until the one being handed over is done.
  if (FDelivering || !FHandler)
    return;
  FDelivering = true;
  while (!FReady.empty())
  {
    const QByteArray path = std::move(FReady.front());
    FReady.pop_front();
    for (char c : path)
      FHandler(static_cast<unsigned char>(c));
    FHandler(0);
  }
  FDelivering = false;
}

QString LTSingleInstance::PrivateFolder(const QString& name, QString* error)
{
  const uid_t uid = geteuid();
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.startsWith('/') && IsPrivateFolder(runtime, uid, nullptr))
    return QFile::decodeName(runtime);

  const QString folder = QDir::tempPath() + QLatin1Char('/') + name.toLower() + QLatin1Char('-') + QString::number(uid);
  const QByteArray native = QFile::encodeName(folder);
  QString why;
  if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
    why = folder + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
  else if (IsPrivateFolder(native, uid, &why))
    return folder;
  if (error)
    *error = why;
  return QString();
}
