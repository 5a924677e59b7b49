#ifndef LTSINGLEINSTANCE_H
#define LTSINGLEINSTANCE_H

// One running copy per user: a lock file and a local socket, both named after the program,
// in the user's private runtime folder. The first start takes the lock and listens; a later
// start finds the running copy by connecting to it and hands it a path, byte by byte, ended
// by a 0.
//
// Rules of this service:
// - Start connects first. Only when no copy answers does it take the lock, and it listens
//   only while it holds the lock. A lock whose owner process is gone is taken over.
// - The receiver reads nothing from a peer of another user: such a connection is closed
//   at once.
// - Each connection's bytes are collected on their own and handed to the byte handler only
//   when the connection's 0 arrives, then the 0 itself; bytes of a connection that goes
//   silent for too long or closes before its 0 are dropped. Paths reach the handler whole,
//   one after the other, in the order their 0s arrived, never from inside the handler.
// - The receiving side never waits: it runs on the event loop's signals. Start and Send
//   wait, each a bounded time, and are meant for a start before the event loop runs.

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include <QByteArray>
#include <QLockFile>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QTimer;

class LTSingleInstance
{
public:
  enum Role
  {
    // Start has not run.
    ROLE_NONE,
    // This copy holds the lock and listens.
    ROLE_FIRST,
    // A running copy answered: Send the path to it, then end.
    ROLE_SECOND,
    // Another live copy holds the lock but did not answer in time (it is starting or
    // closing): end without sending.
    ROLE_UNANSWERED,
    // The service could not be set up (no private folder, the lock or the socket failed):
    // the program runs as the only copy, without listening. ErrorText says why.
    ROLE_ALONE
  };

  // Longest collected path of one connection; a connection that sends more without its 0
  // is dropped.
  static const int MAX_PENDING = 65536;
  // How long a connection may stay silent before its 0, in milliseconds.
  static const int DEFAULT_IDLE_TIMEOUT = 5000;
  // Waits of Start and Send, in milliseconds.
  static const int DEFAULT_START_WAIT = 2000;
  static const int DEFAULT_SEND_WAIT = 3000;

  // The service named name ("Tesmaro" for the program) in folder; an empty folder means the
  // user's private runtime folder (PrivateFolder).
  explicit LTSingleInstance(const QString& name, const QString& folder = QString());
  ~LTSingleInstance();
  LTSingleInstance(const LTSingleInstance&) = delete;
  LTSingleInstance& operator=(const LTSingleInstance&) = delete;

  // Finds out this start's role, waiting at most waitMs for a copy that holds the lock to
  // answer. Runs once; later calls give the first result.
  Role Start(int waitMs = DEFAULT_START_WAIT);
  Role GetRole() const { return FRole; }
  // Why the role is ROLE_ALONE or ROLE_UNANSWERED; empty otherwise.
  QString ErrorText() const { return FError; }

  QString SocketPath() const;
  QString LockPath() const;

  // Second start: sends the bytes of path (up to its terminating NUL), then the 0, and
  // waits until the running copy confirms it has the whole path, at most waitMs overall.
  // True when it does; false for any other role, a copy that does not read or answer in
  // time, or one that closes the connection.
  bool Send(const char* path, int waitMs = DEFAULT_SEND_WAIT);

  // First copy: receives every forwarded byte (c != 0: append to the path; 0: the path is
  // complete). Paths that arrived while no handler was set are handed to it when it is set.
  // The handler may run a nested event loop but must not destroy this object.
  void SetByteHandler(std::function<void(unsigned char)> handler);
  void SetIdleTimeout(int ms) { FIdleTimeout = ms; }

  // The user's private runtime folder: XDG_RUNTIME_DIR when it is a folder owned by the
  // user that nobody else may enter; otherwise the folder "<name in lower case>-<uid>" under
  // the temp folder, created with mode 0700 when missing and refused unless it is a real
  // folder (no link) owned by the user with mode 0700. Empty, with *error set, on refusal.
  static QString PrivateFolder(const QString& name, QString* error = nullptr);

private:
  struct Connection
  {
    QByteArray Pending;
    QTimer* Idle = nullptr;  // child of the socket
  };

  bool TryConnect(int waitMs);
  bool TryListen();
  void Accept();
  void Read(QLocalSocket* socket);
  void Drop(QLocalSocket* socket);
  void Deliver();

  QString FName;
  QString FFolder;
  QString FError;
  Role FRole = ROLE_NONE;
  int FIdleTimeout = DEFAULT_IDLE_TIMEOUT;
  std::unique_ptr<QLockFile> FLock;
  std::unique_ptr<QLocalServer> FServer;
  std::unique_ptr<QLocalSocket> FClient;
  std::map<QLocalSocket*, Connection> FConnections;
  std::deque<QByteArray> FReady;
  std::function<void(unsigned char)> FHandler;
  bool FDelivering = false;
};

#endif
