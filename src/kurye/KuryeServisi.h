#pragma once
// The drivers' page service: the HTTP routes over the TLS listener, the
// sessions and the PIN limits, the pages, and the company data module it
// works through. One object per running service (the executable makes one;
// the tests and the bench make theirs on a loopback port).
//
//   GET  /            the person's orders (the login page without a session)
//   GET  /giris       the login page;  POST /giris  name and PIN
//   POST /cikis       ends the session
//   POST /siparis/<no>/yola | teslim | edilemedi   the three commands
//   GET  /siparis/<no>/teslim | edilemedi   the form of the command
//   GET  /kurye.css   the page's style sheet
//
// Every POST carries the form token of its page (the session's, or the
// login page's cookie) and must come from the service's own pages (Origin);
// commands answer with a redirect to the list and a message code.

#include "kurye/KuryeAyar.h"
#include "kurye/KuryeVerisi.h"
#include "kurye/Oturumlar.h"
#include "kurye/Sertifika.h"

#include <QObject>
#include <QString>

#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

namespace velora::data {
class TFrm_DataModule;
}

namespace velora::kurye {

class GuvenliDinleyici;

class KuryeServisi : public QObject {
    Q_OBJECT
public:
    // Connects to the database and makes (or reads) the certificate; throws
    // fb::Error or std::runtime_error.
    explicit KuryeServisi(const KuryeAyar& ayar, QObject* parent = nullptr);
    ~KuryeServisi() override;

    // Starts listening; returns the port (the one set, or the one the system
    // chose for port 0). Throws std::runtime_error when it cannot listen.
    quint16 baslat();
    // The address phones open, as written for the settings window.
    QString gorunenAdres() const;

    const Sertifika& sertifika() const { return sertifika_; }
    KuryeVerisi& veri() { return *veri_; }
    Oturumlar& oturumlar() { return oturumlar_; }
    GuvenliDinleyici* dinleyici() const { return dinleyici_; }

    static const QByteArray OturumCerezi;
    static const QByteArray GirisCerezi;

private:
    QHttpServerResponse anaSayfa(const QHttpServerRequest& r);
    QHttpServerResponse girisFormu(const QHttpServerRequest& r, const QString& mesaj = {}, bool hata = false,
                                   int status = 200);
    QHttpServerResponse giris(const QHttpServerRequest& r);
    QHttpServerResponse cikis(const QHttpServerRequest& r);
    QHttpServerResponse komut(qint64 id, const QString& ad, const QHttpServerRequest& r);
    QHttpServerResponse komutFormu(qint64 id, const QString& ad, const QHttpServerRequest& r);

    // The session of the request's cookie, if still valid.
    std::optional<Oturum> oturum(const QHttpServerRequest& r, QByteArray* token = nullptr);
    // A POST from one of the service's own pages, as a form.
    bool formIstegi(const QHttpServerRequest& r) const;

    KuryeAyar ayar_;
    std::unique_ptr<data::TFrm_DataModule> dm_;
    std::unique_ptr<KuryeVerisi> veri_;
    Sertifika sertifika_;
    Oturumlar oturumlar_;
    GirisSiniri siniri_;
    QString bosOzet_;  // a hash to check unknown names against, so they take as long
    std::unique_ptr<QHttpServer> http_;
    GuvenliDinleyici* dinleyici_ = nullptr;
    quint16 port_ = 0;
};

}  // namespace velora::kurye
