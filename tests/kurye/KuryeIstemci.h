#pragma once
// A small HTTPS client of the drivers' page service on loopback, speaking to
// it byte for byte (cookies, form fields, oversized requests) and trusting
// only the certificate the service made. Shared by the service's tests and
// its bench: a connection that stays open across requests as a phone's
// browser keeps it (Baglanti), and one request on a connection of its own,
// waited for (KuryeIstemci::iste).

#include "kurye/KuryeServisi.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace velora::test {

struct HttpYanit {
    int status = 0;
    QByteArray baslik;  // the header block as received
    QByteArray govde;

    QByteArray cerez(const QByteArray& name) const
    {
        const QRegularExpression re(QStringLiteral("(?im)^set-cookie:\\s*%1=([^;\\r\\n]*)").arg(QString::fromLatin1(name)));
        const auto m = re.match(QString::fromLatin1(baslik));
        return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
    }
    QString konum() const
    {
        const auto m = QRegularExpression(QStringLiteral("(?im)^location:\\s*(\\S+)")).match(QString::fromLatin1(baslik));
        return m.captured(1);
    }
    // The value of the first hidden field of the name (after the text, if given).
    QByteArray alan(const char* name, const QString& after = {}) const
    {
        const QString html = QString::fromUtf8(govde);
        const int from = after.isEmpty() ? 0 : std::max<int>(0, int(html.indexOf(after)));
        const QRegularExpression re(QStringLiteral("name=\"%1\" value=\"([^\"]*)\"").arg(QLatin1String(name)));
        return re.match(html, from).captured(1).toLatin1();
    }
    QString metin() const { return QString::fromUtf8(govde); }

    // The first whole answer at the start of the bytes: its length, 0 while
    // it is still coming (the body is as long as Content-Length announces;
    // without one, it ends when the connection does).
    static qsizetype bitti(const QByteArray& received)
    {
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return 0;
        static const QRegularExpression uzunluk(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
        const auto m = uzunluk.match(QString::fromLatin1(received.left(end)));
        if (!m.hasMatch())
            return 0;
        const qsizetype n = m.captured(1).toLongLong();
        return received.size() - end - 4 >= n ? end + 4 + n : 0;
    }
    // The answer in the bytes (up to the end given; all of them when 0).
    static HttpYanit oku(const QByteArray& received, qsizetype length = 0)
    {
        HttpYanit y;
        const QByteArray bytes = length > 0 ? received.left(length) : received;
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0)
            return y;
        y.baslik = bytes.left(end);
        y.govde = bytes.mid(end + 4);
        y.status = y.baslik.mid(9, 3).toInt();
        return y;
    }
};

// The socket trusts the service's own certificate, nothing else.
inline void guvenSertifikaya(QSslSocket& socket, const QSslCertificate& sertifika)
{
    QSslConfiguration c = socket.sslConfiguration();
    c.setCaCertificates({sertifika});
    socket.setSslConfiguration(c);
    socket.setPeerVerifyName(QStringLiteral("127.0.0.1"));
}

// One connection kept open for request after request, as a phone's browser
// does; opened again when the service closed it. The phone's own address
// (kaynak) may be another loopback address, as phones come from addresses
// of their own. Lives in the thread it was made in.
class Baglanti {
public:
    Baglanti(quint16 port, const QSslCertificate& sertifika, const QHostAddress& kaynak = {})
        : port_(port)
        , sertifika_(sertifika)
        , kaynak_(kaynak)
    {
    }

    // Sends the request; `cevap` gets the answer once it is whole (status 0
    // when the connection failed or closed first).
    void gonder(const QByteArray& request, std::function<void(const HttpYanit&)> cevap)
    {
        istek_ = request;
        cevap_ = std::move(cevap);
        alinan_.clear();
        if (socket_ && socket_->state() == QAbstractSocket::ConnectedState && socket_->isEncrypted()) {
            socket_->write(istek_);
            return;
        }
        ac();
    }

private:
    void ac()
    {
        socket_ = std::make_unique<QSslSocket>();
        QSslSocket* s = socket_.get();
        guvenSertifikaya(*s, sertifika_);
        if (!kaynak_.isNull())
            s->bind(kaynak_);
        QObject::connect(s, &QSslSocket::encrypted, s, [this, s] { s->write(istek_); });
        QObject::connect(s, &QSslSocket::readyRead, s, [this, s] {
            alinan_ += s->readAll();
            if (const qsizetype n = HttpYanit::bitti(alinan_))
                tamam(HttpYanit::oku(alinan_, n));
        });
        QObject::connect(s, &QSslSocket::disconnected, s, [this] { tamam({}); });
        QObject::connect(s, &QSslSocket::errorOccurred, s, [this](QAbstractSocket::SocketError e) {
            if (e != QAbstractSocket::RemoteHostClosedError)
                tamam({});
        });
        s->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port_);
    }
    void tamam(const HttpYanit& y)
    {
        if (!cevap_)
            return;
        auto cevap = std::move(cevap_);
        cevap_ = nullptr;
        alinan_.clear();
        cevap(y);
    }

    quint16 port_;
    QSslCertificate sertifika_;
    QHostAddress kaynak_;
    std::unique_ptr<QSslSocket> socket_;
    QByteArray istek_;
    QByteArray alinan_;
    std::function<void(const HttpYanit&)> cevap_;
};

class KuryeIstemci {
public:
    KuryeIstemci() = default;
    KuryeIstemci(quint16 port, const QSslCertificate& sertifika)
        : port(port)
        , sertifika(sertifika)
    {
    }

    // One request on a connection of its own; the answer once the service
    // closed the connection or the body is as long as announced (or the
    // wait ran out: status 0).
    HttpYanit iste(const QByteArray& request) const
    {
        QSslSocket socket;
        guvenSertifikaya(socket, sertifika);
        QByteArray received;
        QEventLoop loop;
        QObject::connect(&socket, &QSslSocket::readyRead, &loop, [&] {
            received += socket.readAll();
            if (HttpYanit::bitti(received))
                loop.quit();
        });
        QObject::connect(&socket, &QSslSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QSslSocket::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QSslSocket::encrypted, &loop, [&] { socket.write(request); });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a service that never answers
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        loop.exec();
        received += socket.readAll();
        return HttpYanit::oku(received);
    }

    void trust(QSslSocket& socket) const { guvenSertifikaya(socket, sertifika); }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(port); }

    static QByteArray getIstegi(const QByteArray& host, const QByteArray& path, const QByteArray& cookies,
                                bool kapat = true)
    {
        return "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + (kapat ? "Connection: close\r\n" : "")
               + (cookies.isEmpty() ? QByteArray() : "Cookie: " + cookies + "\r\n") + "\r\n";
    }
    static QByteArray postIstegi(const QByteArray& host, const QByteArray& path, const QByteArray& body,
                                 const QByteArray& cookies, const QByteArray& origin, bool kapat = true)
    {
        return "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + (kapat ? "Connection: close\r\n" : "")
               + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\n"
               + (origin.isEmpty() ? QByteArray() : "Origin: " + origin + "\r\n")
               + (cookies.isEmpty() ? QByteArray() : "Cookie: " + cookies + "\r\n") + "\r\n" + body;
    }

    HttpYanit get(const QByteArray& path, const QByteArray& cookies = {}) const
    {
        return iste(getIstegi(host(), path, cookies));
    }
    HttpYanit post(const QByteArray& path, const QByteArray& body, const QByteArray& cookies = {},
                   const QByteArray& origin = {}) const
    {
        return iste(postIstegi(host(), path, body, cookies, origin));
    }
    // Logs in; returns the session cookie ("" when refused), the answer in *yanit.
    QByteArray girisYap(const QString& ad, const QString& pin, HttpYanit* yanit = nullptr) const
    {
        const HttpYanit form = get("/giris");
        const QByteArray token = form.cerez(kurye::KuryeServisi::GirisCerezi);
        const HttpYanit y = post("/giris",
                                 "form=" + token + "&ad=" + QUrl::toPercentEncoding(ad) + "&pin=" + QUrl::toPercentEncoding(pin),
                                 kurye::KuryeServisi::GirisCerezi + '=' + token);
        if (yanit)
            *yanit = y;
        const QByteArray s = y.cerez(kurye::KuryeServisi::OturumCerezi);
        return s.isEmpty() ? QByteArray() : kurye::KuryeServisi::OturumCerezi + '=' + s;
    }

    quint16 port = 0;
    QSslCertificate sertifika;
};

}  // namespace velora::test
