#pragma once
// Test fixture for window tests: a fresh company database (copy of the
// template) with the company data module connected to it, as the login
// leaves it, plus committed reads and seeding outside the module's
// transactions.

#include "data/datamodul.h"
#include "support/TestDb.h"

namespace velora::test {

class CompanyModule {
public:
    CompanyModule();  // connects, opens the settings row and applies the decimals
    ~CompanyModule();

    data::TFrm_DataModule dm;
    QString file() const { return file_; }

    // Runs a statement in a transaction of its own and commits it; a
    // "returning" statement gives its value.
    QVariant seed(const QString& sql, const QVariantMap& params = {});
    // What other workstations see: committed values only.
    QVariant committed(const QString& sql, const QVariantMap& params = {});
    QVector<QVector<QVariant>> committedRows(const QString& sql, const QVariantMap& params = {});
    qint64 count(const QString& table, const QString& where = QString(), const QVariantMap& params = {});

private:
    TempDataFolder folder_;
    QString file_;
};

}  // namespace velora::test
