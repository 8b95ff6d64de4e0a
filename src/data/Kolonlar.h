#pragma once
// The names of the columns the windows and data modules read and write by
// name, each spelled once: a file takes them with
// `using namespace data::kolon;`.

#include <QString>
#include <QStringList>

namespace velora::data::kolon {

// Keys and references.
inline const QString ID = QStringLiteral("ID");
inline const QString CARI_ID = QStringLiteral("CARI_ID");
inline const QString SIPARIS_ID = QStringLiteral("SIPARIS_ID");
inline const QString STOK_ID = QStringLiteral("STOK_ID");
inline const QString ANA_HESAP_ID = QStringLiteral("ANA_HESAP_ID");
inline const QString CARI_GRUP_ID = QStringLiteral("CARI_GRUP_ID");
inline const QString STOK_GRUP_ID = QStringLiteral("STOK_GRUP_ID");

// The group trees (CARI_GRUP, STOK_GRUP).
inline const QString PR_ID = QStringLiteral("PR_ID");
inline const QString PR_PARENT = QStringLiteral("PR_PARENT");
inline const QString PR_NAME = QStringLiteral("PR_NAME");

// Customers.
inline const QString CARI_KODU = QStringLiteral("CARI_KODU");
inline const QString CARI_ADI = QStringLiteral("CARI_ADI");
inline const QString NOTLAR = QStringLiteral("NOTLAR");

// Movements: cash rows (KASA) and order lines (SIPARIS_STOK).
inline const QString ISLEM_YERI = QStringLiteral("ISLEM_YERI");
inline const QString HAREKET_TIPI = QStringLiteral("HAREKET_TIPI");
inline const QString GELIR_GIDER = QStringLiteral("GELIR_GIDER");
inline const QString GIRIS_CIKIS = QStringLiteral("GIRIS_CIKIS");
inline const QString TESLIM_YERI = QStringLiteral("TESLIM_YERI");
inline const QString KARSI_HESAP = QStringLiteral("KARSI_HESAP");
inline const QString MIKTAR = QStringLiteral("MIKTAR");
inline const QString ALINAN_BOS = QStringLiteral("ALINAN_BOS");

// Orders.
inline const QString TESLIM_EDILDI = QStringLiteral("TESLIM_EDILDI");

// What the triggers derive from a row, read only to every writer: an order
// line's amounts and its four in/out quantities, a cash row's income and
// expense (the order's sums: data::siparisToplamAlanlari).
inline const QStringList SIPARIS_STOK_TURETILEN {
    QStringLiteral("TUTAR"),        QStringLiteral("KDV_ORANI"), QStringLiteral("KDV"),
    QStringLiteral("SATIR_TUTAR"),  QStringLiteral("GIRIS_MIKTAR"), QStringLiteral("GIRIS_BOS"),
    QStringLiteral("CIKIS_MIKTAR"), QStringLiteral("CIKIS_BOS"),
};
inline const QStringList KASA_TURETILEN {QStringLiteral("GELIR"), QStringLiteral("GIDER")};

// The company list (FIRMA.FDB).
inline const QString FIRMA_KODU = QStringLiteral("FIRMA_KODU");
inline const QString DATA_YOL = QStringLiteral("DATA_YOL");

}  // namespace velora::data::kolon
