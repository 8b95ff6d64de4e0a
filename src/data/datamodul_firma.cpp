/*
 * Opens and closes the company-list database and owns four datasets that share one transaction.
 * The constructor only prepares the datasets, so connectTo must run before one of them is opened.
 * connectTo first drops the old connection through disconnectDb, and the destructor uses the same
 * way out.
 */
#include "data/datamodul_firma.h"

namespace velora::data {

using dataset::Dataset;

TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject* parent)
    : QObject(parent)
{
    Tbl_Firma_Tanim = new Dataset(&IBTransaction, QStringLiteral("SELECT * FROM FIRMA_TANIM"), this);
    Tbl_Firma_Tanim->setObjectName(QStringLiteral("Tbl_Firma_Tanim"));
    Tbl_Firma_Tanim->setUpdateTable(QStringLiteral("FIRMA_TANIM"), QStringLiteral("ID"),
                                    QStringLiteral("GEN_FIRMA_TANIM_ID"));

    Tbl_Kullanici = new Dataset(&IBTransaction, QStringLiteral("select * from kullanici"), this);
    Tbl_Kullanici->setObjectName(QStringLiteral("Tbl_Kullanici"));
    Tbl_Kullanici->setUpdateTable(QStringLiteral("KULLANICI"), QStringLiteral("ID"),
                                  QStringLiteral("GEN_FIRMA_TANIM_ID"));

    // No update table is set for these two, unlike the pair above: they only read the same tables.
    Tbl_Firmalar = new Dataset(&IBTransaction, QStringLiteral("SELECT * FROM FIRMA_TANIM"), this);
    Tbl_Firmalar->setObjectName(QStringLiteral("Tbl_Firmalar"));
    Tbl_Kullanicilar = new Dataset(&IBTransaction, QStringLiteral("select * from kullanici"), this);
    Tbl_Kullanicilar->setObjectName(QStringLiteral("Tbl_Kullanicilar"));
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma()
{
    // An exception leaving a destructor would end the program, so a failed close is dropped here.
    try {
        disconnectDb();
    } catch (...) {
    }
}

QList<Dataset*> TFrm_DataModule_Firma::all() const
{
    return {Tbl_Firma_Tanim, Tbl_Kullanici, Tbl_Firmalar, Tbl_Kullanicilar};
}

void TFrm_DataModule_Firma::connectTo(const QString& file, const QString& user, const QString& password)
{
    disconnectDb();
    Database.attach(fb::ConnectParams {file, user, password});
}

void TFrm_DataModule_Firma::disconnectDb()
{
    // The order matters: datasets close while their transaction still exists, and the attachment
    // goes last because both depend on it.
    for (Dataset* d : all())
        d->close();
    if (IBTransaction.isActive())
        IBTransaction.rollback();  // work not confirmed by a window is not kept
    Database.detach();
}

}  // namespace velora::data
