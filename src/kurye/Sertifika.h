#pragma once
// The service's TLS certificate: made for this installation at its first
// start (an EC P-256 key and a self-signed certificate naming this
// computer's names and addresses), kept in the service's folder (the key
// readable by the service's user only) and reused afterwards. The phones
// have no authority to check it against: the settings window of the program
// shows its SHA-256 fingerprint, which a driver compares once with what the
// phone's browser shows.

#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

namespace velora::kurye {

struct Sertifika {
    QSslCertificate sertifika;
    QSslKey anahtar;

    // The certificate and key in the folder ("kurye.crt", "kurye.key"),
    // made there first when missing; names are the host names and addresses
    // the certificate is made for. Throws std::runtime_error (Turkish text).
    static Sertifika hazirla(const QString& klasor, const QStringList& adlar);
    // A new key and certificate, in memory.
    static Sertifika yap(const QStringList& adlar);

    // "AB:CD:..." SHA-256 of the certificate, as browsers show it.
    QString parmakIzi() const;
    // Base64 SHA-256 of the public key (what a browser is told to trust).
    QByteArray anahtarOzeti() const;
};

}  // namespace velora::kurye
