#pragma once
// A private Firebird server for one test: its own root folder (configuration,
// a new security database, lock files), a free loopback port, an
// administrator password made for the run and a data folder it writes into.
// The server process is stopped when the object goes.

#include "platform/fb/Fb.h"

#include <QProcess>
#include <QTemporaryDir>

namespace velora::test {

class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Empty when the server runs; otherwise why it does not.
    QString error() const { return error_; }

    // "127.0.0.1/<port>", the way a data folder names the server.
    QString address() const;
    // The data folder on the server as a workstation writes it ("host/port:/path"),
    // and the same folder as a local path (the test runs on the server's machine).
    QString dataFolder() const;
    QString localDataFolder() const;
    QString adminPassword() const { return adminPassword_; }

    // A database user of the server (not its administrator) that may create
    // databases; it owns the databases it creates.
    void createUser(const QString& name, const QString& password);
    fb::ConnectParams params(const QString& file, const QString& user, const QString& password) const;

    // Stops the server at once, as a power cut or a killed process would, and
    // starts it again on the same port with the same folders.
    void stop();
    bool restart();

private:
    bool start();
    bool launch();
    bool runIsql(const QStringList& args, const QByteArray& script, bool embedded);

    QTemporaryDir root_;
    QProcess server_;
    int port_ = 0;
    QString adminPassword_;
    QString error_;
};

}  // namespace velora::test
