/*
 * Builds a private Firebird root in a temporary folder, starts the server process on it and waits
 * until its port answers. The constructor runs the whole path: start() picks the port, writes the
 * configuration and has isql create the security database, then launch() runs the server. Later
 * stop() and restart() reuse the same folder and port. Failures are returned as false and
 * explained in error_.
 */
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace velora::test {

namespace {

const char* const kServerBinary = "/usr/sbin/firebird";
const char* const kEngineRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

// Listening on port 0 lets the system choose an unused port; the probe gives it up again on
// return, so the server can bind it. Returns 0 when listening fails.
int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString randomPassword()
{
    // Look-alikes such as l, I, O, 0 and 1 are left out. There is no quote either, so the password
    // fits into an SQL literal without escaping. The -1 below keeps the terminating NUL from being
    // drawn.
    static const char letters[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 16; ++i)
        out += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return out;
}

}  // namespace

TestServer::TestServer()
    : adminPassword_(randomPassword())
{
    // Some steps of start() fail without a text of their own, and an empty error() would tell the
    // test that the server runs.
    if (!start() && error_.isEmpty())
        error_ = QStringLiteral("the test server did not start");
}

TestServer::~TestServer()
{
    // Everything it holds goes with the folder: no orderly shutdown to wait for.
    if (server_.state() != QProcess::NotRunning) {
        server_.kill();
        server_.waitForFinished();
    }
}

QString TestServer::address() const { return QStringLiteral("127.0.0.1/%1").arg(port_); }

QString TestServer::localDataFolder() const { return root_.filePath(QStringLiteral("veri")); }

QString TestServer::dataFolder() const { return address() + QLatin1Char(':') + localDataFolder(); }

fb::ConnectParams TestServer::params(const QString& file, const QString& user, const QString& password) const
{
    return fb::ConnectParams {file, user, password};
}

// Feeds the script to isql on its standard input. With embedded the engine opens the files itself
// under the private root, which works before any server is up; otherwise args must name a database
// through the server's address.
bool TestServer::runIsql(const QStringList& args, const QByteArray& script, bool embedded)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        error_ = QStringLiteral("isql-fb (firebird3.0-utils) is not installed");
        return false;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (embedded) {
        // The engine of the private root: its configuration names the new
        // security database.
        env.insert(QStringLiteral("FIREBIRD"), root_.path());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), root_.filePath(QStringLiteral("lock")));
    }
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(isql, QStringList {QStringLiteral("-q")} + args);
    p.write(script);
    // isql reads until its input ends; left open, it would wait for more and run into the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        error_ = QStringLiteral("isql failed: %1").arg(QString::fromUtf8(p.readAll()));
        return false;
    }
    const QByteArray output = p.readAll();
    // A zero exit code is not taken as proof that every statement worked, so the output is
    // searched as well.
    if (output.contains("Statement failed")) {
        error_ = QStringLiteral("isql failed: %1").arg(QString::fromUtf8(output));
        return false;
    }
    return true;
}

bool TestServer::start()
{
    if (!QFile::exists(QString::fromLatin1(kServerBinary))) {
        error_ = QStringLiteral("%1 (firebird3.0-server) is not installed").arg(QString::fromLatin1(kServerBinary));
        return false;
    }
    // Chosen once and kept in port_, so that restart() comes back at the address the test already
    // holds.
    port_ = freePort();
    const QDir root(root_.path());
    if (!root.mkpath(QStringLiteral("lock")) || !root.mkpath(QStringLiteral("veri/Bos_Data")))
        return false;
    // The private root borrows the installed engine's parts through links; only the configuration,
    // the lock folder and the databases are its own.
    for (const char* part : {"plugins", "intl", "firebird.msg", "plugins.conf", "lib", "UDF"})
        QFile::link(QDir(QString::fromLatin1(kEngineRoot)).filePath(QString::fromLatin1(part)),
                    root.filePath(QString::fromLatin1(part)));
    const QString security = root.filePath(QStringLiteral("security3.fdb"));
    QFile conf(root.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    // Srp is named both for logging in and for managing users, matching the "using plugin Srp" of
    // the create user statements.
    conf.write(QStringLiteral("RemoteServicePort = %1\n"
                              "RemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2\n"
                              "ServerMode = Super\n"
                              "AuthServer = Srp\n"
                              "UserManager = Srp\n")
                   .arg(port_)
                   .arg(security)
                   .toUtf8());
    conf.close();

    const QByteArray makeSecurity = QStringLiteral("create database '%1';\n"
                                                   "create user SYSDBA password '%2' using plugin Srp;\n"
                                                   "commit;\n")
                                        .arg(security, adminPassword_)
                                        .toUtf8();
    // SYSDBA must exist in the security database before the server starts, since createUser() logs
    // in as that user over the network.
    if (!runIsql({QStringLiteral("-user"), QStringLiteral("SYSDBA")}, makeSecurity, true))
        return false;
    return launch();
}

void TestServer::stop()
{
    if (server_.state() != QProcess::NotRunning) {
        server_.kill();
        // Waiting for the end matters to restart(): the old process must have let go of the port
        // and the database files before the new one starts.
        server_.waitForFinished();
    }
}

bool TestServer::restart()
{
    stop();
    // Calls launch() and not start(), which would pick another port and try to create the security
    // database again.
    return launch();
}

bool TestServer::launch()
{
    const QDir root(root_.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The same root and lock folder as the embedded isql used, so the server reads the same
    // firebird.conf and security database.
    env.insert(QStringLiteral("FIREBIRD"), root_.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root.filePath(QStringLiteral("lock")));
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(QString::fromLatin1(kServerBinary), {});
    if (!server_.waitForStarted())
        return false;
    // Being started does not yet mean listening, so the port is tried up to 100 times. A try takes
    // at most about 200 ms, 100 for connecting and 100 asleep, which limits the wait to some 20
    // seconds.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port_));
        if (s.waitForConnected(100))
            return true;
        // A server that has already ended will not answer any more; its own output tells more than
        // a timeout would.
        if (server_.state() == QProcess::NotRunning) {
            error_ = QStringLiteral("the server ended: %1").arg(QString::fromUtf8(server_.readAll()));
            return false;
        }
        QThread::msleep(100);
    }
    error_ = QStringLiteral("the server does not listen on port %1").arg(port_);
    return false;
}

// Connects to the security database through the running server as SYSDBA. Name and password go
// into the script as they are, so the password must not hold a single quote. A failure is reported
// only through error().
void TestServer::createUser(const QString& name, const QString& password)
{
    const QString security = root_.filePath(QStringLiteral("security3.fdb"));
    const QByteArray script = QStringLiteral("create user %1 password '%2' using plugin Srp;\n"
                                             "grant create database to user %1;\n"
                                             "commit;\n")
                                  .arg(name, password)
                                  .toUtf8();
    runIsql({QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-password"), adminPassword_,
             address() + QLatin1Char(':') + security},
            script, false);
}

}  // namespace velora::test
