#pragma once
// Prepared SQL with :name parameters (a name may repeat): typed values to
// and from QVariant, cursor fetching, BLOB text and binary, and the one-shot
// helpers for short statements. Prepared selects and row writes are kept per
// connection when their Statement ends, for the next one with the same text.

#include "platform/fb/Transaction.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <memory>

namespace velora::fb {

struct Column {
    QString name;      // alias as the select list names it, upper case
    QString field;     // underlying column, empty for expressions
    QString relation;  // underlying table, empty for expressions
    unsigned type = 0; // SQL_* type without the null flag
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    bool nullable = true;
};

class Statement {
public:
    Statement(Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Transaction& transaction() const { return tra_; }
    const QString& sql() const { return sql_; }
    // Parameter names in order of first appearance, upper case.
    QStringList parameterNames() const;
    bool hasParameter(const QString& name) const;

    // Gives BLOB fields as BlobId values, read later through
    // Transaction::readBlob(), instead of reading each one with its row.
    void setDeferredBlobs(bool on) { deferBlobs_ = on; }

    // Values are kept between executions; an unset parameter is null.
    void bind(const QString& name, const QVariant& value);
    void bind(const QVariantMap& values);  // names absent from the statement are ignored
    void clearBindings();

    // Runs the statement. A select opens a cursor read with next(); other
    // statements finish at once (a RETURNING row is read with value()).
    void execute();
    bool next();
    // Closes an open cursor (also done by execute() and the destructor).
    void close();
    bool isSelect() const;
    int rowsAffected() const { return rowsAffected_; }

    const QVector<Column>& columns() const { return columns_; }
    int columnIndex(const QString& name) const;  // -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    QVector<QVariant> row() const;

private:
    struct Impl;
    void run();
    bool fetch();
    void prepare();
    void compile();
    void prepareAgainWhenReconnected();
    void writeParameters();
    void readRow();

    Transaction& tra_;
    QString sql_;
    bool deferBlobs_ = false;
    std::unique_ptr<Impl> d_;
    QVector<Column> columns_;
    QVector<QVariant> values_;
    int rowsAffected_ = 0;
};

// One-shot helpers for short statements.
void exec(Transaction& tr, const QString& sql, const QVariantMap& params = {});
QVariant selectValue(Transaction& tr, const QString& sql, const QVariantMap& params = {});
QVector<QVector<QVariant>> selectRows(Transaction& tr, const QString& sql,
                                      const QVariantMap& params = {});
// Runs the statement in a short transaction of its own on `att` and commits
// it: the merge of kept totals. False, nothing written, when the engine
// refuses it (another connection merging the same rows at that moment:
// the totals stay right unmerged, only longer).
bool execAlone(Attachment& att, const QString& sql, const QVariantMap& params = {});

}  // namespace velora::fb
