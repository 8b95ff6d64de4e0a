#pragma once
// Company-list data module: the connection to FIRMA.FDB with its one
// transaction (read committed, rec_version, write, nowait) and the datasets of
// the companies and users.

#include "platform/dataset/Dataset.h"

#include <QObject>
#include <memory>

namespace velora::data {

class TFrm_DataModule_Firma : public QObject {
    Q_OBJECT
public:
    explicit TFrm_DataModule_Firma(QObject* parent = nullptr);
    ~TFrm_DataModule_Firma() override;

    // Closes the datasets and the connection, then opens FIRMA.FDB at the path.
    void connectTo(const QString& file, const QString& user, const QString& password);
    void disconnectDb();
    bool isConnected() const { return Database.isAttached(); }

    fb::Attachment Database;
    fb::Transaction IBTransaction {Database};

    dataset::Dataset* Tbl_Firma_Tanim;
    dataset::Dataset* Tbl_Kullanici;
    dataset::Dataset* Tbl_Firmalar;     // read only: the login's company list
    dataset::Dataset* Tbl_Kullanicilar;  // read only: the login's user check

private:
    QList<dataset::Dataset*> all() const;
};

}  // namespace velora::data
