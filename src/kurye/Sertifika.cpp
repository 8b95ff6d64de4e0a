/*
 * Makes, stores and loads the key and self-signed certificate, and computes two digests from the
 * certificate. hazirla() is the way in for a service start: it loads the stored pair, or calls
 * yap() and writes the result. yap() works with OpenSSL objects and passes them to Qt's types as
 * PEM text. Making and loading report failure by exception, while anahtarOzeti() answers with an
 * empty array.
 */
#include "kurye/Sertifika.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace velora::kurye {

namespace {

[[noreturn]] void hata(const QString& text) { throw std::runtime_error(text.toStdString()); }

// Makes an OpenSSL free function the deleter of a unique_ptr, so a throw from gerek() halfway
// through yap() still frees what was made. The function must return void, which is why Bio uses
// BIO_free_all: BIO_free returns an int and would not match.
template <typename T, void (*Free)(T*)>
struct Sil {
    void operator()(T* p) const { Free(p); }
};
using Anahtar = std::unique_ptr<EVP_PKEY, Sil<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Sil<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Sil<BIO, BIO_free_all>>;

void gerek(bool ok, const char* what)
{
    if (!ok)
        hata(QStringLiteral("Sertifika yapılamadı (%1).").arg(QString::fromLatin1(what)));
}

QByteArray bioMetni(BIO* bio)
{
    char* data = nullptr;
    // data points into the BIO's own buffer, which has no terminating zero and goes away with the
    // BIO, so the bytes are copied by length.
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(n));
}

// The names the certificate is for, as a subjectAltName value.
QByteArray altAdlar(const QStringList& adlar)
{
    QStringList parts;
    for (const QString& ad : adlar) {
        if (ad.isEmpty())
            continue;
        const QHostAddress ip(ad);
        const bool adres = !ip.isNull();
        // Only letters, digits, dots, dashes and colons reach the extension text.
        bool temiz = true;
        // A comma would start a new entry in the extension text, so a name with any other
        // character is left out whole, "mağaza" for its "ğ" among them. "magaza" and "::1"
        // together give "DNS:magaza,IP:::1".
        for (const QChar c : ad)
            temiz = temiz && (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':') && c.unicode() < 128;
        if (temiz)
            parts << (adres ? QStringLiteral("IP:") : QStringLiteral("DNS:")) + ad;
    }
    if (parts.isEmpty())
        parts << QStringLiteral("DNS:localhost");
    return parts.join(u',').toLatin1();
}

}  // namespace

Sertifika Sertifika::yap(const QStringList& adlar)
{
    Anahtar key(EVP_EC_gen("P-256"));
    gerek(key != nullptr, "anahtar");
    X509Ptr cert(X509_new());
    gerek(cert != nullptr, "sertifika");
    // The field counts from zero: 2 means X.509 version 3, the version that can hold the
    // extensions added below.
    gerek(X509_set_version(cert.get(), 2) == 1, "sürüm");
    unsigned char serial[16];
    gerek(RAND_bytes(serial, sizeof serial) == 1, "seri no");
    // Clearing the top bit keeps the DER integer positive without an extra leading zero byte: a
    // first byte of 0xff becomes 0x7f.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    gerek(bn != nullptr, "seri no");
    // The number is written into the certificate's own serial field, so sn is not freed here. bn
    // is ours, and it is freed before the check so that a throw does not leak it.
    ASN1_INTEGER* sn = BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    gerek(sn != nullptr, "seri no");
    // Starting an hour in the past lets a phone whose clock runs a little slow accept a
    // certificate made just now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60L * 60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 5L * 365 * 24 * 60 * 60);
    gerek(X509_set_pubkey(cert.get(), key.get()) == 1, "açık anahtar");
    X509_NAME* name = X509_get_subject_name(cert.get());
    const QByteArray cn = "Velora Kurye";
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()),
                               -1, -1, 0);
    // Issuer and subject are equal because the certificate signs itself. The name is copied, so
    // this has to come after the CN entry is added.
    gerek(X509_set_issuer_name(cert.get(), name) == 1, "yayımcı");
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    const QByteArray san = altAdlar(adlar);
    for (const auto& [nid, value] : {std::pair<int, QByteArray> {NID_subject_alt_name, san},
                                     {NID_basic_constraints, "critical,CA:FALSE"},
                                     {NID_key_usage, "critical,digitalSignature"},
                                     {NID_ext_key_usage, "serverAuth"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData());
        gerek(ext != nullptr, "uzantı");
        // X509_add_ext() stores a copy, so ext is freed on each round.
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers everything set above, so no field may change after it. Success is the
    // signature's length, hence > 0 and not == 1.
    gerek(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "imza");

    Bio keyOut(BIO_new(BIO_s_mem()));
    Bio certOut(BIO_new(BIO_s_mem()));
    gerek(PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "anahtar");
    gerek(PEM_write_bio_X509(certOut.get(), cert.get()) == 1, "sertifika");
    Sertifika s;
    s.sertifika = QSslCertificate(bioMetni(certOut.get()), QSsl::Pem);
    s.anahtar = QSslKey(bioMetni(keyOut.get()), QSsl::Ec, QSsl::Pem);
    gerek(!s.sertifika.isNull() && !s.anahtar.isNull(), "okuma");
    return s;
}

Sertifika Sertifika::hazirla(const QString& klasor, const QStringList& adlar)
{
    const QDir dir(klasor);
    const QString crtFile = dir.filePath(QStringLiteral("kurye.crt"));
    const QString keyFile = dir.filePath(QStringLiteral("kurye.key"));
    QFile crt(crtFile);
    QFile key(keyFile);
    // Half a pair counts as none: with only one of the files present, a new key and a new
    // certificate are made and both are written.
    if (crt.exists() && key.exists()) {
        if (!crt.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            hata(QStringLiteral("Sertifika dosyaları okunamıyor: %1").arg(klasor));
        Sertifika s;
        s.sertifika = QSslCertificate(crt.readAll(), QSsl::Pem);
        s.anahtar = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
        // Damaged files stop the start instead of being replaced silently, since a new certificate
        // would have another fingerprint than the one the drivers compared.
        if (s.sertifika.isNull() || s.anahtar.isNull())
            hata(QStringLiteral("Sertifika dosyaları bozuk: %1 (silinirse yenisi yapılır).").arg(klasor));
        return s;
    }
    if (!QDir().mkpath(klasor))
        hata(QStringLiteral("Sertifika klasörü açılamadı: %1").arg(klasor));
    Sertifika s = yap(adlar);
    // The key is readable by the service's user only, from its first byte.
    QFile::remove(keyFile);
    // NewOnly refuses an existing file, which is why an old key is removed first; the permissions
    // given to open() apply only to a file it creates.
    QFile keyOut(keyFile);
    if (!keyOut.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || keyOut.write(s.anahtar.toPem()) < 0 || !keyOut.flush())
        hata(QStringLiteral("Sertifika anahtarı yazılamadı: %1").arg(keyFile));
    keyOut.close();
    // QSaveFile puts the file under its name only at commit(), so a half written certificate never
    // appears as kurye.crt.
    QSaveFile crtOut(crtFile);
    if (!crtOut.open(QIODevice::WriteOnly) || crtOut.write(s.sertifika.toPem()) < 0 || !crtOut.commit())
        hata(QStringLiteral("Sertifika yazılamadı: %1").arg(crtFile));
    return s;
}

QString Sertifika::parmakIzi() const
{
    const QByteArray d = sertifika.digest(QCryptographicHash::Sha256).toHex().toUpper();
    QStringList pairs;
    for (int i = 0; i < d.size(); i += 2)
        pairs << QString::fromLatin1(d.mid(i, 2));
    return pairs.join(u':');
}

QByteArray Sertifika::anahtarOzeti() const
{
    const QByteArray pem = sertifika.toPem();
    // The BIO reads from pem without copying it, so pem must live as long as the BIO.
    Bio in(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    X509Ptr cert(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr));
    if (!cert)
        return {};
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer and we free it after copying. The bytes are the
    // whole public key structure, algorithm included, so the digest depends on the key and not on
    // names or dates.
    const int n = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert.get()), &der);
    if (n <= 0)
        return {};
    const QByteArray spki(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    return QCryptographicHash::hash(spki, QCryptographicHash::Sha256).toBase64();
}

}  // namespace velora::kurye
