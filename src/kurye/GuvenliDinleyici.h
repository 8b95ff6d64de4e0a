#pragma once
// The service's listening socket: TLS only, and limits before a request
// reaches the HTTP server. Each connection must finish its TLS handshake in
// a few seconds and may stay idle for a minute; a request's header block may
// not pass 8 KB, its body 16 KB (announced by Content-Length; chunked bodies
// are refused), and an address may hold a bounded number of connections. A
// request over a limit is answered with its status and the connection closed
// before the HTTP server has seen the whole request, so nothing of it is
// handled.

#include <QHash>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpServer>

namespace velora::kurye {

class GuvenliDinleyici : public QTcpServer {
    Q_OBJECT
public:
    static constexpr int BaslikSiniri = 8 * 1024;
    static constexpr int GovdeSiniri = 16 * 1024;
    static constexpr int AdresBasinaBaglanti = 32;
    static constexpr int ToplamBaglanti = 512;

    GuvenliDinleyici(const QSslConfiguration& tls, QObject* parent = nullptr);

    // Requests refused for their size since the start (for the tests).
    int reddedilen() const { return reddedilen_; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    void reddet() { ++reddedilen_; }

    QSslConfiguration tls_;
    QHash<QHostAddress, int> adresler_;
    int baglanti_ = 0;
    int reddedilen_ = 0;

    friend class IstekDenetcisi;
};

}  // namespace velora::kurye
