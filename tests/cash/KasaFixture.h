#pragma once
// A company for the cash tests: two cash boxes (KASA A, KASA B), the payment
// types of the template, a customer and a staff member, the shared query
// record and the cash page over them, with committed reads of the balances.

#include "cash/Kasa_Liste.h"
#include "data/Sorgu_Kasa.h"
#include "support/CompanyModule.h"

#include <QPushButton>

namespace velora::test {

struct KasaFirma {
    CompanyModule c;
    data::Sorgu_Kasa record;
    qint64 kasaA = 0, kasaB = 0, nakit = 0, ayse = 0, burak = 0, ali = 0;

    KasaFirma()
    {
        kasaA = c.seed(QStringLiteral("insert into TESLIM_YERI (TESLIM_YERI) values ('KASA A') returning ID"))
                    .toLongLong();
        kasaB = c.seed(QStringLiteral("insert into TESLIM_YERI (TESLIM_YERI) values ('KASA B') returning ID"))
                    .toLongLong();
        nakit = c.committed(QStringLiteral("select ID from ODEME_TIPI where ODEME_TIPI = 'NAKİT'")).toLongLong();
        ayse = customer(QStringLiteral("000001"), QStringLiteral("AYŞE YILMAZ"));
        burak = customer(QStringLiteral("000002"), QStringLiteral("O'NEIL %100"));
        ali = c.seed(QStringLiteral("insert into PERSONEL (PERSONEL) values ('ALİ KAYA') returning ID")).toLongLong();
    }

    qint64 customer(const QString& code, const QString& name)
    {
        return c
            .seed(QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values "
                                 "((select min(PR_ID) from CARI_GRUP), :K, :A) returning ID"),
                  {{"K", code}, {"A", name}})
            .toLongLong();
    }

    // A committed cash row; returns its ID.
    qint64 row(const QDate& date, int origin, int type, int direction, double amount, qint64 box,
               const QVariantMap& more = {})
    {
        QStringList cols {QStringLiteral("TARIH"), QStringLiteral("SAAT"), QStringLiteral("ISLEM_YERI"),
                          QStringLiteral("HAREKET_TIPI"), QStringLiteral("GELIR_GIDER"), QStringLiteral("TUTAR"),
                          QStringLiteral("TESLIM_YERI")};
        QVariantMap p {{"TARIH", date},      {"SAAT", QTime(12, 0)}, {"ISLEM_YERI", origin}, {"HAREKET_TIPI", type},
                       {"GELIR_GIDER", direction}, {"TUTAR", amount},  {"TESLIM_YERI", box}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            cols << it.key();
            p.insert(it.key(), it.value());
        }
        QStringList params;
        for (const QString& col : cols)
            params << QLatin1Char(':') + col;
        return c
            .seed(QStringLiteral("insert into KASA (%1) values (%2) returning ID").arg(cols.join(u','), params.join(u',')),
                  p)
            .toLongLong();
    }

    // A box's cash balance (every box when 0), as every workstation sees it.
    double balance(qint64 box = 0)
    {
        return c
            .committed(QStringLiteral("select coalesce(sum(GELIR - GIDER), 0) from KASA where ISLEM_YERI <> 4 "
                                      "and (:B = 0 or TESLIM_YERI = :B)"),
                       {{"B", box}})
            .toDouble();
    }
};

// Presses a command button of the cash page.
inline void press(cash::Kasa_Liste& page, const QString& caption)
{
    auto* button = page.findChild<QPushButton*>(caption);
    if (button)
        button->click();
    else
        qWarning("no button %s", qPrintable(caption));
}

}  // namespace velora::test
