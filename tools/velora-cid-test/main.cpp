// velora-cid-test: plays an NCID server on a local port for demonstrations
// and tests. It waits for one client, greets it as an NCID server does, sends
// one call for the line and number given, and ends.
//
//   velora-cid-test [--port N] LINE NUMBER [NAME]
//
// --port 0 picks a free port; the first line printed is "PORT <n>".

#include <QCoreApplication>
#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    quint16 port = 3333;
    if (args.size() >= 2 && args[0] == QLatin1String("--port")) {
        bool ok = false;
        const uint p = args[1].toUInt(&ok);
        if (!ok || p > 65535) {
            QTextStream(stderr) << "Geçersiz port: " << args[1] << "\n";
            return 64;
        }
        port = quint16(p);
        args = args.mid(2);
    }
    if (args.size() < 2 || args.size() > 3) {
        QTextStream(stderr) << "Kullanım / usage: velora-cid-test [--port N] HAT NUMARA [AD]\n";
        return 64;
    }
    // The protocol separates fields with '*': keep them out of the values.
    auto field = [](QString v) { return v.replace(QLatin1Char('*'), QLatin1Char(' ')).remove(QLatin1Char('\n')); };
    const QString line = field(args[0]);
    const QString number = field(args[1]);
    const QString name = args.size() > 2 ? field(args[2]) : QStringLiteral("NO NAME");

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, port)) {
        QTextStream(stderr) << "Dinlenemiyor / cannot listen: " << server.errorString() << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "PORT " << server.serverPort() << Qt::endl;

    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* client = server.nextPendingConnection();
        if (!client)
            return;
        server.close();
        const QDateTime now = QDateTime::currentDateTime();
        const QString cid = QStringLiteral("CID: *DATE*%1*TIME*%2*LINE*%3*NMBR*%4*MESG*NONE*NAME*%5*\r\n")
                                .arg(now.toString(QStringLiteral("MMddyyyy")), now.toString(QStringLiteral("HHmm")),
                                     line, number, name);
        client->write("200 Server: velora-cid-test (NCID) 1.0\r\n");
        client->write("251 Call log not sent\r\n");
        client->write("300 End of connection startup\r\n");
        client->write(cid.toUtf8());
        client->flush();
        out << "Gönderildi / sent: " << cid.trimmed() << Qt::endl;
        QTimer::singleShot(500, &app, [client] {
            client->disconnectFromHost();
            QCoreApplication::quit();
        });
    });
    return app.exec();
}
