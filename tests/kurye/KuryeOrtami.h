#pragma once
// The drivers' page service for a test: a fresh company database with two
// delivery persons (PINs set as the personnel window sets them), their
// customers, a container product and today's orders, the service started on
// a loopback port of its own, and a small HTTPS client that speaks to it
// byte for byte (cookies, form fields, oversized requests), trusting only
// the certificate the service made.

#include "data/Password.h"
#include "kurye/KuryeAyar.h"
#include "kurye/KuryeServisi.h"
#include "support/TestDb.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <unistd.h>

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
};

class KuryeOrtami {
public:
    explicit KuryeOrtami(int oturumSuresi = 3600, int girisGecikmesi = 200, int girisHakki = 4)
    {
        // Two persons with PINs, one without; container and plain products.
        ali = insert("insert into PERSONEL (PERSONEL, GSM, KURYE_PIN) values ('Ali Yılmaz', '0555', :P) returning ID",
                     {{"P", data::hashPassword(QStringLiteral("4321"))}});
        veli = insert("insert into PERSONEL (PERSONEL, KURYE_PIN) values ('Veli Kaya', :P) returning ID",
                      {{"P", data::hashPassword(QStringLiteral("9876"))}});
        insert("insert into PERSONEL (PERSONEL) values ('Can Pinsiz') returning ID");
        tup = insert("insert into STOK (STOK_KODU, STOK_ADI, BIRIM, KDV_ORANI, FIYAT_1, KDV_DAHIL, DEPOZITOLU) "
                     "values ('T12', 'TÜP 12 KG', 'ADET', 20, 500, 'True', 'True') returning ID");
        su = insert("insert into STOK (STOK_KODU, STOK_ADI, BIRIM, KDV_ORANI, FIYAT_1, KDV_DAHIL, DEPOZITOLU) "
                    "values ('S19', 'DAMACANA SU', 'ADET', 10, 60, 'True', 'False') returning ID");
        cari1 = insert("insert into CARI (CARI_KODU, CARI_ADI, TELEFON_1, ACIK_ADRES, ADRES_TARIFI) values "
                       "('000001', 'Ayşe <Demir>', '0212 555 11 22', 'Çiçek Sok. No 5 Kadıköy', 'Mavi kapı') returning ID");
        cari2 = insert("insert into CARI (CARI_KODU, CARI_ADI, ACIK_ADRES) values ('000002', 'Mehmet Öz', "
                       "'Gül Cad. 12') returning ID");
        s1 = siparis(cari1, ali, QTime(9, 30));
        tupSatiri = satir(s1, cari1, tup, 2, 500, 2);
        satir(s1, cari1, su, 1, 60, 0);
        s2 = siparis(cari2, ali, QTime(9, 10));
        satir(s2, cari2, su, 3, 60, 0);
        s3 = siparis(cari2, veli, QTime(9, 0));
        satir(s3, cari2, tup, 1, 500, 1);
        db.tr().commitRetaining();

        ayar.veritabani = db.file();
        ayar.kullanici = TempDataFolder::params(db.file()).user;
        ayar.sifre = TempDataFolder::params(db.file()).password;
        ayar.adres = QHostAddress::LocalHost;
        ayar.port = 0;
        ayar.klasor = klasor.path();
        ayar.oturumSuresi = oturumSuresi;
        ayar.girisGecikmesi = girisGecikmesi;
        ayar.girisHakki = girisHakki;
        ayar.kilitSuresi = 600;
        servis = std::make_unique<kurye::KuryeServisi>(ayar);
        port = servis->baslat();
    }

    qint64 insert(const char* sql, const QVariantMap& params = {}) { return db.insert(QString::fromUtf8(sql), params); }
    qint64 siparis(qint64 cari, const QVariant& personel, const QTime& saat)
    {
        return insert("insert into SIPARIS (KAYNAK, DURUM, TARIH, SAAT, CARI_ID, PERSONEL_ID) values "
                      "(2, 1, current_date, :S, :C, :P) returning ID",
                      {{"S", saat}, {"C", cari}, {"P", personel}});
    }
    qint64 satir(qint64 siparis, qint64 cari, qint64 stok, double miktar, double fiyat, double bos)
    {
        return insert("insert into SIPARIS_STOK (SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ALINAN_BOS, KDV_DURUM, "
                      "GIRIS_CIKIS, ISLEM_YERI, CARI_ID, TARIH, SAAT) values (:O, :S, :M, :F, :B, 2, 2, 1, :C, "
                      "current_date, current_time) returning ID",
                      {{"O", siparis}, {"S", stok}, {"M", miktar}, {"F", fiyat}, {"B", bos}, {"C", cari}});
    }
    // What is committed now, read afresh.
    QVariant deger(const char* sql, const QVariantMap& params = {})
    {
        fb::Transaction tr(db.att(), fb::Transaction::Mode::ReadOnly);
        return fb::selectValue(tr, QString::fromUtf8(sql), params);
    }
    // Rows written by the service: payments, changes recorded, line empties and statuses.
    QString yazilanlar()
    {
        fb::Transaction tr(db.att(), fb::Transaction::Mode::ReadOnly);
        QStringList out;
        for (const auto& row : fb::selectRows(tr, QStringLiteral("select ID, DURUM, PERSONEL_ID, TESLIM_EDILDI, "
                                                                 "TAHSILAT from SIPARIS order by ID")))
            out << QStringLiteral("S%1/%2/%3/%4/%5").arg(row[0].toString(), row[1].toString(), row[2].toString(),
                                                          row[3].toString(), row[4].toString());
        for (const auto& row : fb::selectRows(tr, QStringLiteral("select ID, ALINAN_BOS from SIPARIS_STOK order by ID")))
            out << QStringLiteral("L%1/%2").arg(row[0].toString(), row[1].toString());
        out << QStringLiteral("K%1").arg(fb::selectValue(tr, QStringLiteral("select count(*) from KASA")).toInt());
        out << QStringLiteral("I%1").arg(fb::selectValue(tr, QStringLiteral("select count(*) from KURYE_ISLEM")).toInt());
        return out.join(u' ');
    }

    // One request on a connection of its own; the answer once the service
    // closed the connection (or the wait ran out: status 0).
    HttpYanit iste(const QByteArray& request)
    {
        QSslSocket socket;
        trust(socket);
        socket.setPeerVerifyName(QStringLiteral("127.0.0.1"));
        QByteArray received;
        QEventLoop loop;
        // The answer is whole once its body has the length announced (the
        // service may keep the connection open).
        QObject::connect(&socket, &QSslSocket::readyRead, &loop, [&] {
            received += socket.readAll();
            const int end = int(received.indexOf("\r\n\r\n"));
            if (end < 0)
                return;
            const auto m = QRegularExpression(QStringLiteral("(?im)^content-length:\\s*(\\d+)"))
                               .match(QString::fromLatin1(received.left(end)));
            if (m.hasMatch() && received.size() - end - 4 >= m.captured(1).toLongLong())
                loop.quit();
        });
        QObject::connect(&socket, &QSslSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QSslSocket::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QSslSocket::encrypted, &loop, [&] { socket.write(request); });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a service that never answers
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        loop.exec();
        received += socket.readAll();
        HttpYanit y;
        const int end = int(received.indexOf("\r\n\r\n"));
        if (end < 0)
            return y;
        y.baslik = received.left(end);
        y.govde = received.mid(end + 4);
        y.status = y.baslik.mid(9, 3).toInt();
        return y;
    }
    // The socket trusts the service's own certificate, nothing else.
    void trust(QSslSocket& socket) const
    {
        QSslConfiguration c = socket.sslConfiguration();
        c.setCaCertificates({servis->sertifika().sertifika});
        socket.setSslConfiguration(c);
    }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(port); }
    HttpYanit get(const QByteArray& path, const QByteArray& cookies = {})
    {
        return iste("GET " + path + " HTTP/1.1\r\nHost: " + host() + "\r\nConnection: close\r\n"
                    + (cookies.isEmpty() ? QByteArray() : "Cookie: " + cookies + "\r\n") + "\r\n");
    }
    HttpYanit post(const QByteArray& path, const QByteArray& body, const QByteArray& cookies = {},
                   const QByteArray& origin = {})
    {
        return iste("POST " + path + " HTTP/1.1\r\nHost: " + host() + "\r\nConnection: close\r\n"
                    + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n"
                    + (origin.isEmpty() ? QByteArray() : "Origin: " + origin + "\r\n")
                    + (cookies.isEmpty() ? QByteArray() : "Cookie: " + cookies + "\r\n") + "\r\n" + body);
    }
    // Logs in; returns the session cookie ("" when refused), the answer in *yanit.
    QByteArray girisYap(const QString& ad, const QString& pin, HttpYanit* yanit = nullptr)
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

    CompanyDb db;
    QTemporaryDir klasor;
    kurye::KuryeAyar ayar;
    std::unique_ptr<kurye::KuryeServisi> servis;
    quint16 port = 0;
    qint64 ali = 0, veli = 0, tup = 0, su = 0, cari1 = 0, cari2 = 0, s1 = 0, s2 = 0, s3 = 0, tupSatiri = 0;
};

}  // namespace velora::test
