// The writing half of Dataset: the statements that write a row, the check
// that the columns a change writes still hold what was read, the captions
// that name those columns to the user, and the cached updates applied or
// cancelled in one go.

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetCommon.h"

#include <QDateTime>
#include <algorithm>

namespace velora::dataset {

QString Dataset::insertSql(const Row& row, QVariantMap* params) const
{
    QStringList cols, vals;
    for (int i : writableIndexes()) {
        const QVariant& v = row.values[i];
        if (!v.isValid() || v.isNull())
            continue;  // left to the column's default and the table's triggers
        const QString name = columns_[i].name;
        cols << name;
        vals << QLatin1Char(':') + name;
        params->insert(name, v);
    }
    if (cols.isEmpty())
        return QStringLiteral("insert into %1 default values").arg(table_);
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(table_, cols.join(','), vals.join(','));
}

QString Dataset::updateSql(const Row& row, QVariantMap* params, QVector<int>* written) const
{
    QStringList sets;
    for (int i : writableIndexes()) {
        if (sameValue(row.values[i], row.original[i]) && row.values[i].typeId() == row.original[i].typeId())
            continue;
        written->append(i);
        const QString name = columns_[i].name;
        sets << name + QStringLiteral("=:") + name;
        params->insert(name, row.values[i]);
    }
    if (sets.isEmpty())
        return QString();
    const int k = fieldIndex(keyField_);
    params->insert(QStringLiteral("OLD_KEY__"), row.original.value(k));
    return QStringLiteral("update %1 set %2 where %3=:OLD_KEY__").arg(table_, sets.join(','), keyField_);
}

namespace {

QString shownValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("(boş)");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(%1 bayt)").arg(v.toByteArray().size());
    return v.toString();
}

// A column a write found changed by another workstation, for the detail of
// the refusal: under its caption, with the value now stored, the value read
// and the value entered.
QString changedLine(const QString& caption, const QVariant& now, const QVariant& read, const QVariant& entered)
{
    return QStringLiteral("%1: şimdi %2 (siz okuduğunuzda %3, sizin girdiğiniz %4)")
        .arg(caption, shownValue(now), shownValue(read), shownValue(entered));
}

const char* const kRowDeleted = "Bu kayıt siz okuduktan sonra başka bir iş istasyonunda silinmiş; ";
const char* const kRowChanged = "Bu kayıt siz okuduktan sonra başka bir iş istasyonunda değiştirilmiş; ";

}  // namespace

void Dataset::setFieldCaption(const QString& field, const QString& caption)
{
    captions_.insert(field.toUpper(), caption);
}

void Dataset::addCaptionSource(QObject* owner, std::function<QString(const QString&)> source)
{
    captionSources_.removeIf([](const auto& s) { return s.first.isNull(); });
    captionSources_.append({QPointer<QObject>(owner), std::move(source)});
}

QString Dataset::fieldCaption(const QString& field) const
{
    const QString name = field.toUpper();
    const QString set = captions_.value(name);
    if (!set.isEmpty())
        return set;
    for (const auto& s : captionSources_) {
        if (s.first.isNull())
            continue;
        const QString caption = s.second(name);
        if (!caption.isEmpty())
            return caption;
    }
    return name;
}

// The columns about to be written are read again, locked, and compared with
// the values they had when this dataset read them. Another workstation's
// change saved meanwhile refuses the write; the row keeps the user's entries
// and remembers the current values as read, so that saving again writes the
// entries knowingly. A change still uncommitted elsewhere makes the lock
// fail at once with the engine's conflict error.
//
// The check passed is given back to go with the write into the transaction
// (its statement in *sql): should the connection be lost before the commit,
// the transaction makes the same comparison again before it writes the row
// again, and a change another workstation saved in between refuses the
// replay just as it refuses a write.
fb::Transaction::ReplayCheck Dataset::checkUnchanged(Row& row, const QVector<int>& written, QString* sql)
{
    QStringList cols;
    for (int i : written)
        cols << columns_[i].name;
    *sql = QStringLiteral("select %1 from %2 where %3=:OLD_KEY__ with lock").arg(cols.join(','), table_, keyField_);
    fb::Statement& st = statement(*sql);
    st.clearBindings();
    st.bind(QStringLiteral("OLD_KEY__"), row.original.value(fieldIndex(keyField_)));
    st.execute();
    if (!st.next()) {
        st.close();
        throw datasetError(QString::fromUtf8(kRowDeleted)
                           + QStringLiteral("değişikliğiniz yazılmadı.\n\nListeyi yeniden okuyunuz."));
    }
    QStringList changes;
    QVector<QVariant> read;
    QVector<QVariant> entered;
    for (int n = 0; n < written.size(); ++n) {
        const int i = written[n];
        const QVariant now = st.value(n);
        row.original[i] = asRead(row.original[i]);
        if (sameValue(now, row.original[i])) {
            read << now;
            entered << row.values[i];
            continue;
        }
        changes << changedLine(fieldCaption(columns_[i].name), now, row.original[i], row.values[i]);
        row.original[i] = now;
    }
    st.close();
    if (!changes.isEmpty())
        throw fb::Error(QString::fromUtf8(kRowChanged)
                        + QStringLiteral("değişikliğiniz yazılmadı.\n\nGüncel değerler ayrıntıdadır. Girdiklerinizi "
                                         "yine de yazmak için yeniden kaydediniz, vazgeçmek için İptal ediniz."))
            .withDetail(changes.join(QLatin1Char('\n')));
    // What a replay compares: the values read now, under the lock. The
    // captions are looked up only when it refuses.
    return [self = QPointer<Dataset>(this), cols, read, entered](const QVector<QVariant>* now) {
        const QString lost = QStringLiteral("bağlantı kesilmeden önce yaptığınız değişiklikler yazılmadı ve "
                                            "kaydedilemez.\n\n");
        const QString redo = QStringLiteral("Vazgeçmek için İptal ediniz; sonra kaydı yeniden açıp "
                                            "değişikliğinizi yeniden giriniz.");
        if (!now)
            throw datasetError(QString::fromUtf8(kRowDeleted) + lost + redo);
        QStringList changes;
        for (int n = 0; n < cols.size(); ++n)
            if (!sameValue(now->value(n), read[n]))
                changes << changedLine(self ? self->fieldCaption(cols[n]) : cols[n], now->value(n), read[n],
                                       entered[n]);
        if (!changes.isEmpty())
            throw fb::Error(QString::fromUtf8(kRowChanged) + lost + QStringLiteral("Güncel değerler ayrıntıdadır. ")
                            + redo)
                .withDetail(changes.join(QLatin1Char('\n')));
    };
}

void Dataset::writeRow(Row& row, RowStatus how)
{
    QVariantMap params;
    QString sql;
    QVector<int> written;
    QString checkSql;
    fb::Transaction::ReplayCheck check;
    switch (how) {
    case RowStatus::Inserted:
        sql = insertSql(row, &params);
        break;
    case RowStatus::Modified:
        sql = updateSql(row, &params, &written);
        if (!sql.isEmpty())
            check = checkUnchanged(row, written, &checkSql);
        break;
    case RowStatus::Deleted:
        sql = QStringLiteral("delete from %1 where %2=:OLD_KEY__").arg(table_, keyField_);
        params.insert(QStringLiteral("OLD_KEY__"), row.original.value(fieldIndex(keyField_)));
        break;
    case RowStatus::Unmodified:
        return;
    }
    if (sql.isEmpty())
        return;
    fb::Statement& st = statement(sql);
    st.clearBindings();
    st.bind(params);
    st.execute();
    if (check)
        tr_->checkLastWrite(checkSql, {{QStringLiteral("OLD_KEY__"), params.value(QStringLiteral("OLD_KEY__"))}},
                            std::move(check));
}

// ---------------------------------------------------------------- cached updates

bool Dataset::hasPendingUpdates() const
{
    if (!deleted_.isEmpty())
        return true;
    for (const Row& r : rows_)
        if (r.status != RowStatus::Unmodified)
            return true;
    return false;
}

void Dataset::applyUpdates()
{
    if (!isActive())
        return;
    if (isEditing())
        post();
    if (!cached_ || !hasPendingUpdates())
        return;
    struct Pending {
        quint64 seq;
        Row* row;
    };
    QVector<Pending> pending;
    for (Row& r : deleted_)
        pending.append({r.changeSeq, &r});
    for (Row& r : rows_)
        if (r.status != RowStatus::Unmodified)
            pending.append({r.changeSeq, &r});
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.seq < b.seq; });

    // All or nothing: a failure undoes the rows already written, so the user
    // can correct and apply again without writing anything twice.
    tr_->savepoint(QStringLiteral("DATASET_APPLY"));
    try {
        for (const Pending& p : pending)
            writeRow(*p.row, p.row->status);
    } catch (...) {
        try {
            tr_->rollbackToSavepoint(QStringLiteral("DATASET_APPLY"));
        } catch (...) {
        }
        throw;
    }
    tr_->releaseSavepoint(QStringLiteral("DATASET_APPLY"));
    deleted_.clear();
    for (Row& r : rows_) {
        r.original = r.values;
        r.status = RowStatus::Unmodified;
        r.changeSeq = 0;
    }
}

void Dataset::cancelUpdates()
{
    if (!isActive())
        return;
    if (isEditing())
        cancel();
    emit aboutToReset();
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        Row& r = rows_[i];
        if (r.status == RowStatus::Inserted)
            rows_.remove(i);
        else if (r.status == RowStatus::Modified) {
            r.values = r.original;
            r.status = RowStatus::Unmodified;
            r.changeSeq = 0;
        }
    }
    std::sort(deleted_.begin(), deleted_.end(), [](const Row& a, const Row& b) { return a.deletedAt < b.deletedAt; });
    for (Row r : deleted_) {
        const int at = std::clamp(r.deletedAt, 0, int(rows_.size()));
        r.status = RowStatus::Unmodified;
        r.changeSeq = 0;
        rows_.insert(at, r);
    }
    deleted_.clear();
    current_ = rows_.isEmpty() ? -1 : std::clamp(current_, 0, int(rows_.size()) - 1);
    emit reset();
    emit currentRowChanged(current_);
}

}  // namespace velora::dataset
