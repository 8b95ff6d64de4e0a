/*
 * Seeding and committed reads each open an attachment of their own for the one call, apart from
 * the connection dm holds, so they can't see what dm has not yet committed.
 */
#include "support/CompanyModule.h"

namespace velora::test {

// folder_ is declared before file_, so it already exists when addCompanyFile() runs here.
CompanyModule::CompanyModule()
    : file_(folder_.addCompanyFile())
{
    const fb::ConnectParams p = TempDataFolder::params(file_);
    dm.connectTo(p.database, p.user, p.password);
    dm.Tbl_Tanimlar->open();
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
}

CompanyModule::~CompanyModule()
{
    // An exception leaving a destructor would end the whole test program, so a failing disconnect
    // is swallowed.
    try {
        dm.disconnectDb();
    } catch (...) {
    }
}

QVariant CompanyModule::seed(const QString& sql, const QVariantMap& params)
{
    fb::Attachment att;
    att.attach(TempDataFolder::params(file_));
    fb::Transaction tr(att);
    fb::Statement st(tr, sql);
    st.bind(params);
    st.execute();
    QVariant result;
    if (st.isSelect()) {
        if (st.next())
            result = st.value(0);
        st.close();
    } else if (!st.columns().isEmpty()) {
        // A "returning" statement is not a select: its row is there after execute(), without a
        // next().
        result = st.value(0);
    }
    tr.commit();
    return result;
}

QVariant CompanyModule::committed(const QString& sql, const QVariantMap& params)
{
    fb::Attachment att;
    att.attach(TempDataFolder::params(file_));
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    return fb::selectValue(tr, sql, params);
}

QVector<QVector<QVariant>> CompanyModule::committedRows(const QString& sql, const QVariantMap& params)
{
    fb::Attachment att;
    att.attach(TempDataFolder::params(file_));
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    return fb::selectRows(tr, sql, params);
}

qint64 CompanyModule::count(const QString& table, const QString& where, const QVariantMap& params)
{
    // table and where go into the SQL as text; only the values in params are bound.
    QString sql = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return committed(sql, params).toLongLong();
}

}  // namespace velora::test
