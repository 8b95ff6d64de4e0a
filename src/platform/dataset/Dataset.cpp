/*
 * Holds the rows of one select statement in memory, reads them in chunks as they are asked for,
 * and lets the current row be edited, added or deleted. Opening or refreshing runs the statement
 * first, then replaces the rows and announces one reset; later fetches append rows between paired
 * signals. A posted change is written at once, or with cached updates stays marked on its row
 * until applied, and a refresh carries such rows over. A dataset tied to a master reopens when the
 * master's field value changes. Most editing calls need an active dataset and an update table, and
 * a row must be left posted or cancelled before another becomes current.
 */
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetCommon.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace velora::dataset {

namespace {

// Parameter names that a select must both carry to be read page by page: the key bound to start
// from and the number of rows.
const QString kPageFrom = QStringLiteral("PAGE_FROM");
const QString kPageRows = QStringLiteral("PAGE_ROWS");

// A key as a text, so that keys read as integers of different widths match.
QString keyText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Table and field names are put into SQL text, where they cannot be bound as parameters, so the
// pattern is checked first. The upper-case result matches the column names: "cust_id" becomes
// "CUST_ID", while "a b" throws.
QString checkedIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!re.match(name).hasMatch())
        throw datasetError(QStringLiteral("Geçersiz ad: %1").arg(name));
    return name.toUpper();
}

// The select statement without a trailing ORDER BY (at the outermost level),
// for use as a derived table when one row is re-read.
QString withoutOrderBy(const QString& sql)
{
    static const QRegularExpression order(QStringLiteral("\\border\\s+by\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    int cut = -1;
    // Text inside quotes is skipped, so neither a parenthesis nor the words "order by" in a
    // literal count. A doubled quote flips the flag twice and leaves it as it was.
    bool inString = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '\'')
            inString = !inString;
        if (inString)
            continue;
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && (c == 'o' || c == 'O')) {
            // The match is tried exactly at this letter, yet the word boundary still looks at the
            // character before it, so "border by" does not match. The last match at depth 0 wins;
            // an ORDER BY inside a subselect or a window clause sits at a greater depth and stays.
            const auto m = order.match(sql, i, QRegularExpression::NormalMatch,
                                       QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch())
                cut = i;
        }
    }
    return cut < 0 ? sql : sql.left(cut);
}

}  // namespace

Dataset::Dataset(QObject* parent)
    : QObject(parent)
{
}

Dataset::Dataset(fb::Transaction* transaction, const QString& selectSql, QObject* parent)
    : QObject(parent)
    , tr_(transaction)
    , selectSql_(selectSql)
{
}

Dataset::~Dataset()
{
    // The cursor and the prepared statements were built on the transaction; they are released
    // here, before the other members go.
    cursor_.reset();
    statements_.clear();
}

void Dataset::setTransaction(fb::Transaction* transaction)
{
    // Rows, cursor and prepared statements belong to the old transaction, so they go before the
    // pointer changes. Closing also drops cached changes that were not applied.
    close();
    tr_ = transaction;
}

void Dataset::setSelectSql(const QString& sql)
{
    close();
    selectSql_ = sql;
}

// Takes effect when a statement is next bound, by open(), refresh() or the re-read of a row; rows
// already loaded stay as they are.
void Dataset::setParam(const QString& name, const QVariant& value) { params_.insert(name.toUpper(), value); }

void Dataset::setUpdateTable(const QString& table, const QString& keyField, const QString& generator)
{
    table_ = checkedIdentifier(table);
    keyField_ = checkedIdentifier(keyField);
    generator_ = generator.isEmpty() ? QString() : checkedIdentifier(generator);
}

void Dataset::setReadOnlyFields(const QStringList& fields)
{
    readOnly_.clear();
    for (const QString& f : fields)
        readOnly_.append(f.toUpper());
}

void Dataset::setWritableFields(const QStringList& fields)
{
    writable_.clear();
    for (const QString& f : fields)
        writable_.append(checkedIdentifier(f));
}

void Dataset::setRefreshSql(const QString& sql) { refreshSql_ = sql; }

void Dataset::setMaster(Dataset* master, const QString& masterField, const QString& paramName)
{
    // Cuts the former master's signals, so that only the new one can reopen this dataset.
    if (master_)
        disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    masterField_ = masterField;
    masterParam_ = paramName.toUpper();
    if (master_) {
        // A master that opens sends both signals. The first opens this dataset, and the second
        // finds the parameter unchanged in masterMoved() and does nothing.
        connect(master_, &Dataset::currentRowChanged, this, &Dataset::masterMoved);
        connect(master_, &Dataset::reset, this, &Dataset::masterMoved);
    }
}

void Dataset::setCachedUpdates(bool on)
{
    if (on == cached_)
        return;
    // Changes held in the rows were recorded under the rules of cached mode, so the mode cannot
    // change beneath them. Setting the mode already in force returns earlier and is always
    // allowed.
    if (hasPendingUpdates())
        throw datasetError(QStringLiteral("Bekleyen değişiklikler varken kayıt kipi değiştirilemez."));
    cached_ = on;
}

// ---------------------------------------------------------------- open / close

void Dataset::bindParams(fb::Statement& st) const
{
    // Statements from statement() are reused, so values of an earlier run are cleared first. The
    // page limits default to the whole int range and row count, because the re-read of one row
    // wraps the select and its page parameters as a derived table and must find the row on
    // whichever page it lies.
    st.clearBindings();
    if (!pageKey_.isEmpty())
        st.bind(QVariantMap {{kPageFrom, pageDescending_ ? std::numeric_limits<int>::max()
                                                         : std::numeric_limits<int>::min()},
                             {kPageRows, std::numeric_limits<int>::max()}});
    st.bind(params_);
}

// Runs the select from its start, or after the given key when reading pages. Sets *paged only when
// a page key is configured and the statement has both page parameters; otherwise one cursor reads
// the whole result. The members stay untouched, so a failure here leaves the caller's rows as they
// were.
std::unique_ptr<fb::Statement> Dataset::runSelect(int rows, const QVariant& after, bool* paged) const
{
    auto st = std::make_unique<fb::Statement>(*tr_, selectSql_);
    // BLOB columns arrive as ids, and cell() reads their content on first use.
    st->setDeferredBlobs(true);
    bindParams(*st);
    *paged = false;
    if (!pageKey_.isEmpty() && st->hasParameter(kPageFrom) && st->hasParameter(kPageRows)) {
        // The page key must be among the selected columns, since fetchMore() takes the start of
        // the next page from it.
        for (const fb::Column& c : st->columns())
            *paged = *paged || c.name == pageKey_;
        if (!*paged)
            throw datasetError(QStringLiteral("Sayfalı okunan sorgu %1 alanını seçmiyor.").arg(pageKey_));
        // The bound counts as inclusive, so it moves one past the last key read: after key 120 the
        // next page starts from 121 ascending, or 119 descending. A null key leaves the open bound
        // set by bindParams().
        if (!after.isNull())
            st->bind(kPageFrom, after.toLongLong() + (pageDescending_ ? -1 : 1));
        st->bind(kPageRows, std::max(rows, 1));
    }
    st->execute();
    return st;
}

void Dataset::open()
{
    if (isActive())
        return;
    if (!tr_)
        throw datasetError(QStringLiteral("Veri kümesine işlem (transaction) atanmamış."));
    // A closed master or one without a current row gives a null parameter; the select still runs
    // with it.
    if (master_ && !masterParam_.isEmpty())
        params_.insert(masterParam_, master_->isActive() && master_->currentRow() >= 0
                                         ? master_->value(masterField_)
                                         : QVariant());
    bool paged = false;
    // A failing statement throws here, before any signal is sent and before the columns or rows
    // are replaced.
    auto st = runSelect(chunk_, QVariant(), &paged);

    emit aboutToReset();
    columns_ = st->columns();
    fieldIndex_.clear();
    // When two columns share a name the first keeps it: with ID at 0 and again at 1, looking up ID
    // gives 0. isFieldWritable() relies on this to write only the first.
    for (int i = 0; i < columns_.size(); ++i)
        if (!fieldIndex_.contains(columns_[i].name))
            fieldIndex_.insert(columns_[i].name, i);
    rows_.clear();
    deleted_.clear();
    passOver_.clear();
    cursor_ = std::move(st);
    startPages(paged, chunk_);
    state_ = State::Browse;
    current_ = 0;  // keeps fetchMore from announcing a row
    // Read the first chunk without signalling row by row; views reset once.
    {
        const QSignalBlocker block(this);
        fetchMore(chunk_);
    }
    current_ = rows_.isEmpty() ? -1 : 0;
    emit reset();
    emit stateChanged(state_);
    emit currentRowChanged(current_);
}

// Resets the page bookkeeping for a statement just run. The row count must be the one given to
// runSelect(), because pageLeft_ counts down to tell a full page from the end of the data.
void Dataset::startPages(bool paged, int rows)
{
    paged_ = paged;
    pageLeft_ = rows;
    morePages_ = false;
    pageAfter_ = QVariant();
}

void Dataset::close()
{
    if (!isActive())
        return;
    emit aboutToReset();
    cursor_.reset();
    startPages(false, 0);
    statements_.clear();
    rows_.clear();
    deleted_.clear();
    passOver_.clear();
    backup_.clear();
    // Set before the signals below, so that a listener asking during reset already finds the
    // dataset inactive and without a row.
    current_ = -1;
    state_ = State::Inactive;
    emit reset();
    emit stateChanged(state_);
    emit currentRowChanged(-1);
}

void Dataset::masterMoved()
{
    if (!master_)
        return;
    if (!master_->isActive()) {
        close();
        return;
    }
    const QVariant v = master_->currentRow() >= 0 ? master_->value(masterField_) : QVariant();
    // The master's signals also come when its value is the same, for instance after its refresh;
    // rerunning the select then would lose the position and any open edit here.
    if (isActive() && sameValue(v, params_.value(masterParam_)))
        return;
    // An unfinished edit is cancelled, not posted, because the row belongs to the master row just
    // left.
    if (isEditing())
        cancel();
    close();
    open();
}

// ---------------------------------------------------------------- fields

QString Dataset::fieldName(int index) const { return columns_.value(index).name; }

int Dataset::fieldIndex(const QString& name) const { return fieldIndex_.value(name.toUpper(), -1); }

QVector<int> Dataset::writableIndexes() const
{
    QVector<int> out;
    for (int i = 0; i < columns_.size(); ++i)
        if (isFieldWritable(i))
            out.append(i);
    return out;
}

// An explicit writable list decides alone and overrides both the read-only list and the origin
// check. Without one, a column is written only when it comes from the update table under its own
// name; an expression or a renamed column is left out.
bool Dataset::isFieldWritable(int index) const
{
    if (table_.isEmpty() || index < 0 || index >= columns_.size())
        return false;
    const fb::Column& c = columns_[index];
    if (fieldIndex_.value(c.name, -1) != index)
        return false;  // a repeated name: only the first one is written
    if (!writable_.isEmpty())
        return writable_.contains(c.name);
    if (readOnly_.contains(c.name))
        return false;
    return c.relation == table_ && !c.field.isEmpty() && c.field == c.name;
}

// ---------------------------------------------------------------- fetching

int Dataset::fetchMore(int count)
{
    // A view asked from inside our own row signals must not start a second
    // fetch while the first is announced.
    if (!canFetchMore())
        return 0;
    fetching_ = true;
    // Clears the flag on each way out, including an exception; otherwise one failed read would
    // block further fetching.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done {fetching_};
    if (count < 0)
        count = chunk_;
    QVector<QVector<QVariant>> got;
    // Capped because callers may ask for a very large count, while the result may hold few rows.
    got.reserve(std::min(count, 4096));
    const int passKey = passOver_.isEmpty() ? -1 : fieldIndex(keyField_);
    const int pageKey = pageKey_.isEmpty() ? -1 : fieldIndex(pageKey_);
    // Rows passed over do not count, so the loop reads on, across pages if needed, until count new
    // rows are there or the data ends.
    while (int(got.size()) < count) {
        bool more = false;
        try {
            if (!cursor_) {
                if (!morePages_)
                    break;
                // The next page; on failure it is asked for again next time.
                const int rows = count - int(got.size());
                // Asks only for what is still lacking: with count 100 and 60 rows in hand, the
                // next page is 40 rows after the last key read.
                cursor_ = runSelect(rows, pageAfter_, &paged_);
                pageLeft_ = rows;
                morePages_ = false;
            }
            more = cursor_->next();
        } catch (const fb::Error&) {
            // A cursor that failed (the connection lost) yields no more
            // rows; what was read stays.
            morePages_ = morePages_ || (cursor_ && paged_);
            cursor_.reset();
            if (!morePages_)
                passOver_.clear();
            throw;
        }
        // Ending before pageLeft_ reaches zero means the end of the data: a page of 100 that gives
        // 37 rows is the last one. One that gives exactly 100 leads to a further request, which
        // may come back empty.
        if (!more) {
            cursor_.reset();
            passOver_.clear();
            break;
        }
        QVector<QVariant> values = cursor_->row();
        if (paged_) {
            // Taken before the check below, so that a row passed over still moves the page start
            // forward and is not read again.
            pageAfter_ = values.value(pageKey);
            // A full page: the statement ends there, and the next one reads on.
            if (--pageLeft_ == 0) {
                cursor_.reset();
                morePages_ = true;
            }
        }
        if (passKey >= 0 && passOver_.contains(keyText(values.value(passKey))))
            continue;  // held already with its pending change (see refresh())
        got.append(std::move(values));
    }
    if (got.isEmpty())
        return 0;
    const int first = int(rows_.size());
    const int lastRow = first + int(got.size()) - 1;
    emit rowsAboutToBeAppended(first, lastRow);
    rows_.reserve(rows_.size() + got.size());
    for (auto& values : got) {
        Row r;
        // The copy must come before the move, which empties the source. Both start equal; later
        // differences between them mark a change.
        r.original = values;
        r.values = std::move(values);
        rows_.append(std::move(r));
    }
    emit rowsAppended(first, lastRow);
    // Rows arriving in a dataset without a current row make the first one current. open() and
    // refresh() avoid this by setting current_ to 0 beforehand and announce the row themselves.
    if (current_ < 0 && !signalsBlocked()) {
        current_ = 0;
        emit currentRowChanged(current_);
    }
    return int(got.size());
}

void Dataset::fetchAll()
{
    while (canFetchMore())
        fetchMore(4096);
}

QVariant Dataset::value(int row, int field) const
{
    if (row < 0 || row >= rows_.size() || field < 0 || field >= columns_.size())
        return QVariant();
    return cell(row, field);
}

QVariant Dataset::asRead(const QVariant& v) const
{
    if (v.userType() != qMetaTypeId<fb::BlobId>())
        return v;
    return tr_->readBlob(v.value<fb::BlobId>());
}

// A BLOB field still held as its id is read now, once, and the row keeps
// the text or bytes, both as its value and as read while the two agree.
// Views ask for values while painting, where nothing may throw: a BLOB that
// cannot be read now (the connection is gone) shows empty and keeps its id,
// so nothing is written for it and it is read when it can be.
const QVariant& Dataset::cell(int row, int field) const
{
    Row& r = rows_[row];
    QVariant& v = r.values[field];
    if (v.userType() != qMetaTypeId<fb::BlobId>())
        return v;
    QVariant read;
    try {
        read = asRead(v);
    } catch (const fb::Error& e) {
        qWarning("BLOB field %s not read: %s", qPrintable(columns_[field].name), qPrintable(e.message()));
        static const QVariant none;
        return none;
    }
    // The copy as read still holds the same id here, so it gets the same content. Were only the
    // value replaced, post() would compare content with an id and take a mere look at the field
    // for a change.
    if (r.original.value(field) == v)
        r.original[field] = read;
    v = read;
    return v;
}

QVariant Dataset::value(int row, const QString& field) const { return value(row, fieldIndex(field)); }

// ---------------------------------------------------------------- navigation

void Dataset::setCurrentRow(int row)
{
    requireActive();
    if (row < 0 || row >= rows_.size())
        return;
    if (row == current_)
        return;
    // An open edit is posted before the move. If writing it throws, the current row and the edit
    // remain.
    if (isEditing())
        post();
    current_ = row;
    emit currentRowChanged(current_);
}

void Dataset::first()
{
    if (!rows_.isEmpty())
        setCurrentRow(0);
}

void Dataset::last()
{
    // The last row is known only once everything has been read, so this can take long on a large
    // result.
    fetchAll();
    if (!rows_.isEmpty())
        setCurrentRow(int(rows_.size()) - 1);
}

bool Dataset::next()
{
    if (current_ + 1 >= rows_.size())
        fetchMore();
    if (current_ + 1 >= rows_.size())
        return false;
    setCurrentRow(current_ + 1);
    return true;
}

bool Dataset::prior()
{
    if (current_ <= 0)
        return false;
    setCurrentRow(current_ - 1);
    return true;
}

bool Dataset::locate(const QString& field, const QVariant& value, bool caseInsensitive)
{
    requireActive();
    const int f = fieldIndex(field);
    if (f < 0)
        throw datasetError(QStringLiteral("Alan bulunamadı: %1").arg(field));
    auto matches = [&](const QVariant& v) {
        if (caseInsensitive && v.typeId() == QMetaType::QString)
            return v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0;
        // Strings stay out of the numeric comparison below: an int 5 matches a qlonglong 5 there,
        // but the text "5" does not match the number 5 by that route.
        if (sameValue(v, value))
            return true;
        // Numbers of different widths (int and qlonglong) compare by value.
        bool a = false, b = false;
        const double x = v.toDouble(&a), y = value.toDouble(&b);
        return a && b && v.typeId() != QMetaType::QString && value.typeId() != QMetaType::QString && x == y;
    };
    // Searches from row 0 whatever the current row, and fetches more only after the loaded rows
    // are used up. When nothing matches, the whole result has been loaded and the current row is
    // unchanged.
    for (int i = 0;; ++i) {
        if (i >= rows_.size() && fetchMore() == 0)
            return false;
        if (matches(cell(i, f))) {
            setCurrentRow(i);
            return true;
        }
    }
}

bool Dataset::locateKey(const QVariant& key) { return locate(keyField_, key); }

// An unknown name throws here, unlike the overload that takes a row, which gives an invalid value.
// Without a current row the result is invalid too.
QVariant Dataset::value(const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0)
        throw datasetError(QStringLiteral("Alan bulunamadı: %1").arg(field));
    return value(current_, f);
}

QVariant Dataset::key() const { return value(current_, fieldIndex(keyField_)); }

// ---------------------------------------------------------------- editing

void Dataset::requireActive() const
{
    if (!isActive())
        throw datasetError(QStringLiteral("Veri kümesi açık değil."));
}

void Dataset::requireTable() const
{
    if (table_.isEmpty())
        throw datasetError(QStringLiteral("Veri kümesi salt okunur."));
}

void Dataset::setState(State s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged(s);
}

void Dataset::setValue(const QString& field, const QVariant& v)
{
    requireActive();
    const int f = fieldIndex(field);
    if (f < 0)
        throw datasetError(QStringLiteral("Alan bulunamadı: %1").arg(field));
    if (!isEditing())
        edit();
    // Called for its effect: a BLOB still held as an id is read into the row, so that the
    // comparison below sees its content.
    cell(current_, f);
    Row& r = rows_[current_];
    // An equal value of another type is still stored, so the row keeps the type the caller gave.
    if (sameValue(r.values[f], v) && r.values[f].typeId() == v.typeId())
        return;
    r.values[f] = v;
    emit rowChanged(current_);
}

void Dataset::beginRow(int at)
{
    requireActive();
    requireTable();
    if (isEditing())
        post();
    // The copy as read stays empty in an added row. Code that indexes it must first rule out the
    // Inserted status, as post() and remove() do.
    Row r;
    r.values.resize(columns_.size());
    r.status = RowStatus::Inserted;
    if (!generator_.isEmpty()) {
        const int k = fieldIndex(keyField_);
        if (k < 0)
            throw datasetError(QStringLiteral("Anahtar alan seçilmemiş: %1").arg(keyField_));
        // The number is drawn now; a row that is then cancelled consumes it.
        // Drawn through the transaction, so that a reconnect knows it.
        r.values[k] = tr_->generatorValue(generator_);
    }
    emit rowAboutToBeInserted(at);
    rows_.insert(at, r);
    emit rowInserted(at);
    backup_.clear();
    current_ = at;
    setState(State::Insert);
    emit currentRowChanged(current_);
}

void Dataset::insert() { beginRow(current_ < 0 ? 0 : current_ + 1); }

void Dataset::append()
{
    // Everything is read first, so that the new row stands at the true end and later fetches do
    // not add rows behind it.
    fetchAll();
    beginRow(int(rows_.size()));
}

void Dataset::edit()
{
    requireActive();
    requireTable();
    if (isEditing())
        return;
    if (current_ < 0)
        throw datasetError(QStringLiteral("Düzenlenecek kayıt yok."));
    // Taken before the first change; cancel() puts the whole row back from it.
    backup_ = rows_[current_].values;
    setState(State::Edit);
}

fb::Statement& Dataset::statement(const QString& sql)
{
    // One prepared statement is kept per SQL text until close() or refresh() clears them. The
    // returned reference is valid only that long.
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.insert(sql, std::make_shared<fb::Statement>(*tr_, sql));
    return **it;
}

void Dataset::post()
{
    if (!isEditing())
        return;
    Row& r = rows_[current_];
    const bool inserting = state_ == State::Insert;
    if (cached_) {
        // An edit that ends with the values as read leaves the row unmodified, so nothing is
        // pending for it.
        if (!inserting && r.status == RowStatus::Unmodified) {
            bool changed = false;
            for (int i = 0; i < r.values.size() && !changed; ++i)
                changed = !sameValue(r.values[i], r.original[i]);
            if (changed)
                r.status = RowStatus::Modified;
        }
        // The number is given at the first change and kept by later edits: rows A and B changed in
        // turn get 1 and 2, and editing A again leaves it at 1. Deleting A afterwards gives it 3.
        if (r.status != RowStatus::Unmodified && r.changeSeq == 0)
            r.changeSeq = ++changeCounter_;
    } else {
        writeRow(r, inserting ? RowStatus::Inserted : RowStatus::Modified);  // throws: stays in edit
        r.original = r.values;
        r.status = RowStatus::Unmodified;
    }
    backup_.clear();
    // The state must leave editing before refreshRow(), which would otherwise call post() again.
    setState(State::Browse);
    if (refreshAfterPost_ && !cached_)
        refreshRow();
    emit rowChanged(current_);
    emit posted();
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (state_ == State::Insert) {
        // Out of the insert before anyone hears of the removal: a view that
        // moves its current row away from the removed one must not post it.
        const int at = current_;
        state_ = State::Browse;
        emit rowAboutToBeRemoved(at);
        rows_.remove(at);
        current_ = std::min(at, int(rows_.size()) - 1);
        emit rowRemoved(at);
        emit stateChanged(state_);
        emit currentRowChanged(current_);
        return;
    }
    rows_[current_].values = backup_;
    backup_.clear();
    setState(State::Browse);
    emit rowChanged(current_);
}

void Dataset::remove()
{
    requireActive();
    requireTable();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (current_ < 0)
        throw datasetError(QStringLiteral("Silinecek kayıt yok."));
    const int at = current_;
    Row r = rows_[at];
    if (cached_) {
        // A row added but never applied is unknown to the database, so it simply disappears. Any
        // other row goes to deleted_ with the values as read, not as last edited, together with
        // its position.
        if (r.status != RowStatus::Inserted) {
            r.values = r.original;
            r.status = RowStatus::Deleted;
            r.deletedAt = at;
            r.changeSeq = ++changeCounter_;
            deleted_.append(r);
        }
    } else {
        // An exception here skips the removal below, so the row stays visible when the database
        // refuses the deletion.
        writeRow(r, RowStatus::Deleted);
    }
    dropCurrentRow();
}

// Overwrites only the fields that the statement returns and this dataset knows; *values must
// already have one entry per column. Returns false when no row has the key.
bool Dataset::readRow(const QString& sql, const QVariant& key, QVector<QVariant>* values)
{
    fb::Statement& st = statement(sql);
    bindParams(st);
    st.bind(QStringLiteral("KEY"), key);
    st.execute();
    if (!st.next())
        return false;
    const auto& cols = st.columns();
    for (int i = 0; i < cols.size(); ++i) {
        const int f = fieldIndex(cols[i].name);
        if (f >= 0)
            (*values)[f] = st.value(i);
    }
    st.close();
    return true;
}

void Dataset::refreshFields(const QStringList& fields)
{
    requireActive();
    requireTable();
    if (current_ < 0 || fields.isEmpty())
        return;
    if (isEditing())
        post();
    QStringList names;
    for (const QString& f : fields)
        names << checkedIdentifier(f);
    const QString sql = QStringLiteral("select %1 from %2 where %3 = :KEY").arg(names.join(','), table_, keyField_);
    if (!rereadCurrent(sql))
        refreshRow();  // the row is gone: dropped as a full re-read drops it
}

void Dataset::refreshRow()
{
    requireActive();
    if (current_ < 0)
        return;
    if (isEditing())
        post();
    // A cached change not yet applied is newer than anything stored: a row
    // added or changed in this dataset keeps what the user gave it (an added
    // row is not in the database yet and must not be taken for one deleted).
    if (cached_ && rows_[current_].status != RowStatus::Unmodified)
        return;
    QString sql = refreshSql_;
    // The select becomes a derived table filtered by the key, so joined and computed columns are
    // read again as well. Its outer ORDER BY is cut because it has no use for a single row.
    if (sql.isEmpty())
        sql = QStringLiteral("select * from (%1) r__ where r__.%2 = :KEY")
                  .arg(withoutOrderBy(selectSql_), keyField_);
    if (!rereadCurrent(sql))
        dropCurrentRow();  // the row is gone (deleted elsewhere)
}

bool Dataset::rereadCurrent(const QString& sql)
{
    Row& r = rows_[current_];
    // Starting from the present values keeps the fields that a partial re-read does not return.
    QVector<QVariant> values = r.values;
    if (!readRow(sql, key(), &values))
        return false;
    r.values = values;
    // A row with a cached change keeps the values it was first read with, as remove() restores
    // them.
    if (r.status == RowStatus::Unmodified)
        r.original = values;
    emit rowChanged(current_);
    return true;
}

void Dataset::dropCurrentRow()
{
    const int at = current_;
    emit rowAboutToBeRemoved(at);
    rows_.remove(at);
    emit rowRemoved(at);
    // The next row moves into the gap, and at the end the one before it is taken: removing index 2
    // of three rows gives 1, removing the only row gives -1.
    current_ = std::min(at, int(rows_.size()) - 1);
    emit currentRowChanged(current_);
}

void Dataset::refresh()
{
    requireActive();
    if (isEditing())
        post();
    const QVariant currentKey = current_ >= 0 && fieldIndex(keyField_) >= 0 ? key() : QVariant();
    const int oldRow = current_;
    const int loaded = int(rows_.size());
    // Cached changes not yet applied survive the re-read: rows added or
    // changed stay where they were, as the user left them, and rows deleted
    // stay deleted. Their copies in the new result are passed over.
    struct Kept {
        int at;
        Row row;
    };
    QVector<Kept> kept;
    QSet<QString> passOver;
    const int k = fieldIndex(keyField_);
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].status == RowStatus::Unmodified)
            continue;
        kept.append({i, rows_[i]});
        // Keys are compared as text, so a key held as int still matches the same key read as a
        // wider integer.
        if (k >= 0)
            passOver.insert(keyText(rows_[i].values[k]));
    }
    if (k >= 0)
        for (const Row& r : deleted_)
            passOver.insert(keyText(r.original[k]));
    // Run the statement first: when it fails the dataset stays as it was.
    const int rows = std::max(loaded - int(kept.size()), chunk_);
    bool paged = false;
    auto st = runSelect(rows, QVariant(), &paged);
    emit aboutToReset();
    {
        const QSignalBlocker block(this);
        cursor_ = std::move(st);
        startPages(paged, rows);
        statements_.clear();
        rows_.clear();
        passOver_ = passOver;
        current_ = 0;  // keeps fetchMore from announcing a row
        // Asks for as many rows as were loaded without a pending change, so the view keeps its
        // depth: 250 loaded with 3 kept asks for 247, unless the chunk is larger.
        fetchMore(rows);
        // The kept rows go back in ascending order of their old index, so each earlier insertion
        // has already shifted the later places: rows kept from 2 and 5 land at 2 and 5 again. A
        // shorter result puts them at its end.
        for (Kept& r : kept)
            rows_.insert(std::min(r.at, int(rows_.size())), std::move(r.row));
    }
    // The old index is only the fallback; the row with the same key is preferred when it is among
    // the rows loaded so far.
    current_ = rows_.isEmpty() ? -1 : std::clamp(oldRow, 0, int(rows_.size()) - 1);
    if (currentKey.isValid() && !currentKey.isNull()) {
        for (int i = 0; i < rows_.size(); ++i)
            if (sameValue(rows_[i].values[k], currentKey)) {
                current_ = i;
                break;
            }
    }
    emit reset();
    emit currentRowChanged(current_);
}

// Reads the remaining rows from the event loop, after the current handler has returned. The flag
// merges repeated requests into one. Both list and queued are captured by reference, so they must
// live as long as view; the call is dropped when view is destroyed first.
void fetchRestLater(QObject* view, const QPointer<Dataset>& list, bool& queued)
{
    if (!list || !list->canFetchMore() || queued)
        return;
    queued = true;
    QMetaObject::invokeMethod(
        view,
        [&list, &queued] {
            // Cleared before fetching, so that a failed read does not block later requests. The
            // list is checked again because it may have been closed or destroyed while the call
            // waited.
            queued = false;
            if (list && list->isActive())
                list->fetchAll();
        },
        Qt::QueuedConnection);
}

}  // namespace velora::dataset
