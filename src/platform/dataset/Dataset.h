#pragma once
// Dataset: a scrollable, editable result set bound to one transaction.
//
// It reads a select statement with :name parameters, fetching rows in chunks
// as they are needed, keeps a current row with an edit state, and writes one
// table: the key column, the generator that gives new keys (drawn the moment
// a row is begun), and the columns it may write (derived columns are never
// written). A dataset may follow a master dataset: whenever the master moves
// to another row it re-reads itself with the master's value as a parameter.
//
// Without cached updates a post writes the row at once within the
// transaction. A changed row is written only when the columns it changes
// still hold, in the database, the values they had when read: a row another
// workstation changed meanwhile is refused, never overwritten. With cached updates posts, inserts and deletions stay in the
// dataset until applyUpdates() writes them in one go (all or nothing, under a
// savepoint) or cancelUpdates() discards them.

#include "platform/fb/Fb.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace velora::dataset {

enum class State { Inactive, Browse, Edit, Insert };

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(QObject* parent = nullptr);
    Dataset(fb::Transaction* transaction, const QString& selectSql, QObject* parent = nullptr);
    ~Dataset() override;

    // ---- configuration
    void setTransaction(fb::Transaction* transaction);
    fb::Transaction* transaction() const { return tr_; }
    void setSelectSql(const QString& sql);  // closes the dataset when open
    const QString& selectSql() const { return selectSql_; }
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const { return params_.value(name.toUpper()); }

    // The written table, its key column and the generator of new keys (empty:
    // the key is not drawn). Writable columns default to every selected column
    // of that table except the read-only ones.
    void setUpdateTable(const QString& table, const QString& keyField = QStringLiteral("ID"),
                        const QString& generator = QString());
    const QString& updateTable() const { return table_; }
    const QString& keyField() const { return keyField_; }
    void setReadOnlyFields(const QStringList& fields);
    void setWritableFields(const QStringList& fields);
    // Statement re-reading one row, with the parameter :KEY; by default the
    // select statement restricted to the key.
    void setRefreshSql(const QString& sql);
    // Re-read a row from the database right after posting it (for tables whose
    // columns the database derives).
    void setRefreshAfterPost(bool on) { refreshAfterPost_ = on; }

    // The caption a window shows a field under, for messages that name it
    // (a write refused because another workstation changed the row). Set
    // here, or given by a source (a binder of editors, a grid's model) asked
    // in the order added while its owner lives; the field's name otherwise.
    void setFieldCaption(const QString& field, const QString& caption);
    void addCaptionSource(QObject* owner, std::function<QString(const QString& field)> source);
    QString fieldCaption(const QString& field) const;

    void setMaster(Dataset* master, const QString& masterField, const QString& paramName);
    Dataset* master() const { return master_; }
    void setCachedUpdates(bool on);
    bool cachedUpdates() const { return cached_; }
    void setFetchChunk(int rows) { chunk_ = rows > 0 ? rows : 200; }
    int fetchChunk() const { return chunk_; }
    // Reading in pages: a statement with the parameters :PAGE_FROM and
    // :PAGE_ROWS that selects this integer key field and is ordered by it
    // ("... and CARI.ID >= :PAGE_FROM ORDER BY ID ROWS :PAGE_ROWS") is read a
    // page at a time, each page a statement of its own that starts after the
    // last key read. Through a server the engine then computes only the rows
    // asked for, where an open cursor makes it compute a read-ahead batch
    // beyond them. Rows added elsewhere meanwhile are not read twice, and
    // rows deleted elsewhere shift nothing. Other statements are read as one
    // cursor; :PAGE_FROM and :PAGE_ROWS then take the lowest key and no limit.
    // Newest first: a statement "... and ID <= :PAGE_FROM ORDER BY ID DESC
    // ROWS :PAGE_ROWS" is read with the order descending, from the highest key.
    void setPageKey(const QString& field, Qt::SortOrder order = Qt::AscendingOrder)
    {
        pageKey_ = field.toUpper();
        pageDescending_ = order == Qt::DescendingOrder;
    }

    // ---- state
    void open();
    void close();
    bool isActive() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }

    // ---- fields
    int fieldCount() const { return int(columns_.size()); }
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const;  // -1 when absent
    const fb::Column& column(int index) const { return columns_[index]; }
    bool isFieldWritable(int index) const;

    // ---- rows
    int rowCount() const { return int(rows_.size()); }  // fetched rows
    bool canFetchMore() const { return (cursor_ != nullptr || morePages_) && !fetching_; }
    int fetchMore(int rows = -1);  // returns the number of rows added; -1: one chunk
    void fetchAll();
    bool isEmpty() const { return rows_.isEmpty() && !canFetchMore(); }
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& field) const;

    int currentRow() const { return current_; }  // -1 when empty
    // Moving posts a pending edit first (like leaving a grid row).
    void setCurrentRow(int row);
    void first();
    void last();  // fetches every row
    bool next();
    bool prior();
    bool locate(const QString& field, const QVariant& value, bool caseInsensitive = false);
    bool locateKey(const QVariant& key);

    QVariant value(const QString& field) const;  // of the current row
    QVariant operator[](const QString& field) const { return value(field); }
    // Sets a column of the current row, putting the dataset into edit first.
    void setValue(const QString& field, const QVariant& value);
    QVariant key() const;  // key of the current row

    // ---- editing
    void insert();  // a new row after the current one
    void append();  // a new row at the end
    void edit();
    void post();
    void cancel();
    void remove();  // deletes the current row
    void refreshRow();  // re-reads the current row
    // Re-reads only these columns of the current row from the written table,
    // by its key: the ones the database derives when another row changes.
    void refreshFields(const QStringList& fields);
    // Re-reads everything, keeping the current row; cached changes not yet
    // applied are kept (added and changed rows where they were, deleted rows
    // left out).
    void refresh();

    // ---- cached updates
    bool hasPendingUpdates() const;
    void applyUpdates();
    void cancelUpdates();

signals:
    void stateChanged(velora::dataset::State state);
    void currentRowChanged(int row);
    void aboutToReset();
    void reset();
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended(int first, int last);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void posted();

private:
    enum class RowStatus { Unmodified, Inserted, Modified, Deleted };
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;  // as read, or as last written
        RowStatus status = RowStatus::Unmodified;
        quint64 changeSeq = 0;  // order of first change, for applying
        int deletedAt = -1;     // former index of a cached deletion
    };

    void requireActive() const;
    void requireTable() const;
    void setState(State s);
    void bindParams(fb::Statement& st) const;
    // Runs the select statement; a paged one for a page of `rows` rows
    // after the key `after` (null: from the first row).
    std::unique_ptr<fb::Statement> runSelect(int rows, const QVariant& after, bool* paged) const;
    void startPages(bool paged, int rows);
    void beginRow(int at);
    void writeRow(Row& row, RowStatus how);
    QString insertSql(const Row& row, QVariantMap* params) const;
    QString updateSql(const Row& row, QVariantMap* params, QVector<int>* written) const;
    fb::Transaction::ReplayCheck checkUnchanged(Row& row, const QVector<int>& written, QString* sql);
    const QVariant& cell(int row, int field) const;
    QVariant asRead(const QVariant& v) const;
    fb::Statement& statement(const QString& sql);
    bool readRow(const QString& sql, const QVariant& key, QVector<QVariant>* values);
    // Reads the current row's columns the statement gives, by its key; false
    // when the row is gone.
    bool rereadCurrent(const QString& sql);
    // Takes the current row out of the list (not out of the database).
    void dropCurrentRow();
    void masterMoved();
    QVector<int> writableIndexes() const;

    fb::Transaction* tr_ = nullptr;
    QString selectSql_;
    QVariantMap params_;
    QString table_;
    QString keyField_ = QStringLiteral("ID");
    QString generator_;
    QStringList readOnly_;
    QStringList writable_;
    QString refreshSql_;
    bool refreshAfterPost_ = false;
    bool cached_ = false;
    int chunk_ = 200;

    Dataset* master_ = nullptr;
    QString masterField_;
    QString masterParam_;

    State state_ = State::Inactive;
    QVector<fb::Column> columns_;
    QHash<QString, int> fieldIndex_;
    // BLOB fields come from the cursor as ids and are read when first asked
    // for (value() reads them, hence mutable).
    mutable QVector<Row> rows_;
    QVector<Row> deleted_;  // cached deletions not yet applied
    int current_ = -1;
    QVector<QVariant> backup_;  // values before edit(), for cancel()
    quint64 changeCounter_ = 0;
    bool fetching_ = false;

    std::unique_ptr<fb::Statement> cursor_;
    QString pageKey_;
    bool pageDescending_ = false;
    bool paged_ = false;      // the cursor reads one page
    bool morePages_ = false;  // the last page read was full: another may follow
    QVariant pageAfter_;      // key of the last row read
    int pageLeft_ = 0;        // rows of the page not read yet
    QSet<QString> passOver_;  // keys of rows still to come that the dataset holds with cached changes
    QHash<QString, std::shared_ptr<fb::Statement>> statements_;
    QHash<QString, QString> captions_;
    QVector<QPair<QPointer<QObject>, std::function<QString(const QString&)>>> captionSources_;
};

// For a view that shows every row of its list (a tree, a drop-down): asks
// for the rest of a long list to be read after the signal being handled, so
// that other views of the same list finish their own update first; at most
// one request at a time (queued). The view holds the list and the flag.
void fetchRestLater(QObject* view, const QPointer<Dataset>& list, bool& queued);

}  // namespace velora::dataset
