/*
 * Builds a complete setting in one constructor call: it fills the database, commits, derives the
 * service's settings from that database and starts the service. The port and certificate that come
 * back go into the inherited client, so the inherited get(), post() and girisYap() work as soon as
 * the object exists. A test can add rows with insert(), siparis() and satir(), then check the
 * effect of a request with deger() or yazilanlar(), which see committed data only.
 */
#pragma once
// The drivers' page service for a test: a fresh company database with two
// delivery persons (PINs set as the personnel window sets them), their
// customers, a container product and today's orders, the service started on
// a loopback port of its own, and the HTTPS client of KuryeIstemci.h pointed
// at it.

#include "data/Password.h"
#include "kurye/KuryeAyar.h"
#include "KuryeIstemci.h"
#include "kurye/KuryeServisi.h"
#include "support/TestDb.h"

#include <QTemporaryDir>

#include <memory>
#include <unistd.h>

namespace velora::test {

class KuryeOrtami : public KuryeIstemci {
public:
    explicit KuryeOrtami(int oturumSuresi = 3600, int girisGecikmesi = 200, int girisHakki = 4)
    {
        // Two persons with PINs, one without; container and plain products.
        ali = insert("insert into PERSONEL (PERSONEL, GSM, KURYE_PIN) values ('Ali Yılmaz', '0555', :P) returning ID",
                     {{"P", data::hashPassword(QStringLiteral("4321"))}});
        veli = insert("insert into PERSONEL (PERSONEL, KURYE_PIN) values ('Veli Kaya', :P) returning ID",
                      {{"P", data::hashPassword(QStringLiteral("9876"))}});
        // KURYE_PIN stays null here, and the ID is not kept, so a test has to find this person by
        // name.
        insert("insert into PERSONEL (PERSONEL) values ('Can Pinsiz') returning ID");
        tup = insert("insert into STOK (STOK_KODU, STOK_ADI, BIRIM, KDV_ORANI, FIYAT_1, KDV_DAHIL, DEPOZITOLU) "
                     "values ('T12', 'TÜP 12 KG', 'ADET', 20, 500, 'True', 'True') returning ID");
        su = insert("insert into STOK (STOK_KODU, STOK_ADI, BIRIM, KDV_ORANI, FIYAT_1, KDV_DAHIL, DEPOZITOLU) "
                    "values ('S19', 'DAMACANA SU', 'ADET', 10, 60, 'True', 'False') returning ID");
        // The angle brackets in the name are deliberate data: they come out intact on a page only
        // if it escapes them. The second customer has no phone and no directions, which covers the
        // null columns.
        cari1 = insert("insert into CARI (CARI_KODU, CARI_ADI, TELEFON_1, ACIK_ADRES, ADRES_TARIFI) values "
                       "('000001', 'Ayşe <Demir>', '0212 555 11 22', 'Çiçek Sok. No 5 Kadıköy', 'Mavi kapı') returning ID");
        cari2 = insert("insert into CARI (CARI_KODU, CARI_ADI, ACIK_ADRES) values ('000002', 'Mehmet Öz', "
                       "'Gül Cad. 12') returning ID");
        // s1 gets the lower ID but the later time (9:30 against 9:10 for s2), so sorting by ID and
        // sorting by time give different lists. With the lines below, s1 comes to 2 x 500 + 1 x 60
        // = 1060 and s2 to 3 x 60 = 180.
        s1 = siparis(cari1, ali, QTime(9, 30));
        tupSatiri = satir(s1, cari1, tup, 2, 500, 2);
        satir(s1, cari1, su, 1, 60, 0);
        s2 = siparis(cari2, ali, QTime(9, 10));
        satir(s2, cari2, su, 3, 60, 0);
        // Same customer as s2 but the other driver, so a mix-up of customer and driver shows.
        s3 = siparis(cari2, veli, QTime(9, 0));
        satir(s3, cari2, tup, 1, 500, 1);
        // Other transactions cannot see the rows until this commit. Rows a test inserts later need
        // the same call before a request can find them.
        db.tr().commitRetaining();

        ayar.veritabani = db.file();
        ayar.kullanici = TempDataFolder::params(db.file()).user;
        ayar.sifre = TempDataFolder::params(db.file()).password;
        ayar.adres = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free one; the real number is known only from baslat().
        ayar.port = 0;
        ayar.klasor = klasor.path();
        ayar.oturumSuresi = oturumSuresi;
        ayar.girisGecikmesi = girisGecikmesi;
        ayar.girisHakki = girisHakki;
        ayar.kilitSuresi = 600;
        servis = std::make_unique<kurye::KuryeServisi>(ayar);
        port = servis->baslat();
        sertifika = servis->sertifika().sertifika;
    }

    qint64 insert(const char* sql, const QVariantMap& params = {}) { return db.insert(QString::fromUtf8(sql), params); }
    qint64 siparis(qint64 cari, const QVariant& personel, const QTime& saat)
    {
        return insert("insert into SIPARIS (KAYNAK, DURUM, TARIH, SAAT, CARI_ID, PERSONEL_ID) values "
                      "(2, 1, current_date, :S, :C, :P) returning ID",
                      {{"S", saat}, {"C", cari}, {"P", personel}});
    }
    // The caller passes the order's own customer again and a price of its own; neither is checked
    // against SIPARIS or STOK.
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
        // Equal strings before and after a request mean that none of the columns read here
        // changed. A null value leaves its place between the slashes empty.
        fb::Transaction tr(db.att(), fb::Transaction::Mode::ReadOnly);
        QStringList out;
        for (const auto& row : fb::selectRows(tr, QStringLiteral("select ID, DURUM, PERSONEL_ID, TESLIM_EDILDI, "
                                                                 "TAHSILAT from SIPARIS order by ID")))
            out << QStringLiteral("S%1/%2/%3/%4/%5").arg(row[0].toString(), row[1].toString(), row[2].toString(),
                                                          row[3].toString(), row[4].toString());
        for (const auto& row : fb::selectRows(tr, QStringLiteral("select ID, ALINAN_BOS from SIPARIS_STOK order by ID")))
            out << QStringLiteral("L%1/%2").arg(row[0].toString(), row[1].toString());
        // KASA and KURYE_ISLEM are only counted, so an added row shows but an edited one does not.
        out << QStringLiteral("K%1").arg(fb::selectValue(tr, QStringLiteral("select count(*) from KASA")).toInt());
        out << QStringLiteral("I%1").arg(fb::selectValue(tr, QStringLiteral("select count(*) from KURYE_ISLEM")).toInt());
        return out.join(u' ');
    }

    // Members are destroyed in reverse order: servis goes first, while its folder and database
    // still exist. Keep it declared after them.
    CompanyDb db;
    QTemporaryDir klasor;
    kurye::KuryeAyar ayar;
    std::unique_ptr<kurye::KuryeServisi> servis;
    qint64 ali = 0, veli = 0, tup = 0, su = 0, cari1 = 0, cari2 = 0, s1 = 0, s2 = 0, s3 = 0, tupSatiri = 0;
};

}  // namespace velora::test
