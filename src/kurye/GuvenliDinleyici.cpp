#include "kurye/GuvenliDinleyici.h"

#include <QPointer>
#include <QSslSocket>
#include <QTimer>

namespace velora::kurye {

// Watches one connection's bytes ahead of the HTTP server: it reads what
// arrived without taking it (peek), follows where each request's header
// block and body end, and refuses a request over a limit.
class IstekDenetcisi : public QObject {
public:
    IstekDenetcisi(QSslSocket* socket, GuvenliDinleyici* server)
        : QObject(socket)
        , socket_(socket)
        , server_(server)
    {
        zaman_.setSingleShot(true);
        zaman_.setInterval(10 * 1000);  // the handshake
        connect(&zaman_, &QTimer::timeout, socket, [socket] { socket->abort(); });
        zaman_.start();
        connect(socket, &QSslSocket::readyRead, this, &IstekDenetcisi::geldi);
    }

    // The HTTP server has read what it wanted of the last bytes.
    void okundu() { bekleyen_ = socket_->bytesAvailable(); }
    void sifrelendi()
    {
        zaman_.setInterval(60 * 1000);  // idle
        zaman_.start();
    }

private:
    enum class Durum { Baslik, Govde, Red };

    void geldi()
    {
        zaman_.start();
        if (durum_ == Durum::Red) {
            socket_->readAll();
            return;
        }
        const QByteArray all = socket_->peek(socket_->bytesAvailable());
        const QByteArray yeni = all.mid(int(std::min<qint64>(bekleyen_, all.size())));
        bekleyen_ = all.size();
        int pos = 0;
        while (pos < yeni.size() && durum_ != Durum::Red) {
            if (durum_ == Durum::Govde) {
                const qint64 take = std::min<qint64>(govdeKalan_, yeni.size() - pos);
                govdeKalan_ -= take;
                pos += int(take);
                if (govdeKalan_ == 0)
                    durum_ = Durum::Baslik;
                continue;
            }
            const int onceki = int(baslik_.size());
            baslik_ += yeni.mid(pos);
            const int son = int(baslik_.indexOf("\r\n\r\n"));
            if (son < 0) {
                if (baslik_.size() > GuvenliDinleyici::BaslikSiniri)
                    return red(431, "Request Header Fields Too Large", "İstek başlığı çok büyük.");
                return;
            }
            if (son + 4 > GuvenliDinleyici::BaslikSiniri)
                return red(431, "Request Header Fields Too Large", "İstek başlığı çok büyük.");
            const QByteArray blok = baslik_.left(son + 4);
            pos += son + 4 - onceki;
            baslik_.clear();
            if (!baslikOku(blok))
                return;
        }
    }

    // The body's length from the header block; false after a refusal.
    bool baslikOku(const QByteArray& blok)
    {
        qint64 uzunluk = 0;
        bool var = false;
        for (const QByteArray& line : blok.split('\n')) {
            const int colon = int(line.indexOf(':'));
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "transfer-encoding") {
                red(411, "Length Required", "İstek gövdesinin uzunluğu belirtilmeli.");
                return false;
            }
            if (name == "content-length") {
                bool ok = false;
                const qint64 n = value.toLongLong(&ok);
                if (!ok || n < 0 || (var && n != uzunluk)) {
                    red(400, "Bad Request", "Geçersiz istek.");
                    return false;
                }
                uzunluk = n;
                var = true;
            }
        }
        if (uzunluk > GuvenliDinleyici::GovdeSiniri) {
            red(413, "Content Too Large", "İstek çok büyük.");
            return false;
        }
        govdeKalan_ = uzunluk;
        durum_ = uzunluk > 0 ? Durum::Govde : Durum::Baslik;
        return true;
    }

    void red(int code, const char* reason, const char* text)
    {
        durum_ = Durum::Red;
        server_->reddet();
        // Taken before the HTTP server reads it: the request stays unfinished there.
        socket_->readAll();
        bekleyen_ = 0;
        const QByteArray body = QByteArray(text) + '\n';
        socket_->write("HTTP/1.1 " + QByteArray::number(code) + ' ' + reason
                       + "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\nContent-Length: "
                       + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket_->disconnectFromHost();
    }

    QSslSocket* socket_;
    QPointer<GuvenliDinleyici> server_;
    QTimer zaman_;
    Durum durum_ = Durum::Baslik;
    QByteArray baslik_;
    qint64 govdeKalan_ = 0;
    qint64 bekleyen_ = 0;
};

GuvenliDinleyici::GuvenliDinleyici(const QSslConfiguration& tls, QObject* parent)
    : QTcpServer(parent)
    , tls_(tls)
{
}

void GuvenliDinleyici::incomingConnection(qintptr handle)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        socket->deleteLater();
        return;
    }
    const QHostAddress adres = socket->peerAddress();
    if (baglanti_ >= ToplamBaglanti || adresler_.value(adres) >= AdresBasinaBaglanti) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++baglanti_;
    ++adresler_[adres];
    connect(socket, &QObject::destroyed, this, [this, adres] {
        --baglanti_;
        if (--adresler_[adres] <= 0)
            adresler_.remove(adres);
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError) {
        if (!socket->isEncrypted())
            socket->deleteLater();
    });
    auto* denetci = new IstekDenetcisi(socket, this);
    connect(socket, &QSslSocket::encrypted, this, [this, socket, denetci] {
        denetci->sifrelendi();
        addPendingConnection(socket);
        // The HTTP server has connected to the socket by now: what it leaves
        // unread after each read is known from here on.
        connect(socket, &QSslSocket::readyRead, denetci, [denetci] { denetci->okundu(); });
    });
    socket->setSslConfiguration(tls_);
    socket->startServerEncryption();
}

}  // namespace velora::kurye
