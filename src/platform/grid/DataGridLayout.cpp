// Layout files of a grid: for every column of every view its block,
// position, width, visibility, sort and grouping, as JSON:
//
//   { "velora-grid-layout": 1,
//     "views": { "view": { "columns": { "DURUM": { "block": "left", "position": 1,
//         "width": 100, "visible": true, "sort": "none", "group": -1 }, ... } } } }
//
// Columns are named by field ("#" for the row-number column). Saving keeps
// the entries of other views and columns already in the file; restoring
// applies only what it understands and leaves everything else as it is.

#include "platform/grid/DataGrid_p.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>
#include <optional>

namespace velora::grid {

namespace {

// Root key that marks a JSON file as a grid layout. Its value is the format version, and
// readLayout rejects a file that lacks it.
const QString FormatKey = QStringLiteral("velora-grid-layout");
// readLayout accepts this exact number, so raising it makes files already on disk count as
// unreadable: restoring then returns false and the next save starts from an empty root.
constexpr int FormatVersion = 1;
const QString ViewKey = QStringLiteral("view");  // a grid has one view
// 4 << 20 is 4,194,304 bytes. A larger file is refused before its content is read into memory.
constexpr qint64 MaxFileSize = 4 << 20;
// Widths read from a file count only within MinWidth to MaxWidth, both ends included; anything
// else leaves the column's current width alone.
constexpr int MinWidth = 4;
constexpr int MaxWidth = 4000;

QString blockName(Block b)
{
    switch (b) {
    case Block::Left:
        return QStringLiteral("left");
    case Block::Right:
        return QStringLiteral("right");
    default:
        return QStringLiteral("middle");
    }
}

std::optional<Block> blockFrom(const QJsonValue& v)
{
    // toString() gives an empty string for a missing or non-string value, which matches no name
    // and ends as nullopt. The caller then keeps the column's current block.
    const QString s = v.toString();
    if (s == u"left")
        return Block::Left;
    if (s == u"middle")
        return Block::Middle;
    if (s == u"right")
        return Block::Right;
    return std::nullopt;
}

// Builds the name under which a column is saved and found again. Saving and restoring both go
// through it, so a change here orphans the entries of existing files. Upper-casing makes the
// field's letter case irrelevant, and a field name wins even for a row-number column. The "@"
// prefix keeps a column known by its caption apart from one whose field has the same text.
QString columnKey(const GridColumn& c)
{
    if (!c.field.isEmpty())
        return c.field.toUpper();
    return c.rowNumber ? QStringLiteral("#") : QStringLiteral("@") + c.caption;
}

// The file's content when it is a layout file of ours.
std::optional<QJsonObject> readLayout(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxFileSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QJsonObject root = doc.object();
    // toInt(-1) turns a missing or non-numeric version into -1, which never equals FormatVersion.
    if (root.value(FormatKey).toInt(-1) != FormatVersion)
        return std::nullopt;
    return root;
}

}  // namespace

// Merges the current column state into whatever valid layout the file already holds, then replaces
// the file in one step. Returns false with a reason in error, which may be null, when the folder
// or the file cannot be written.
bool DataGrid::saveLayout(const QString& file, QString* error) const
{
    const GridModel* m = d->model;
    // A missing, oversized or foreign file yields an empty object here, so saving then writes a
    // fresh layout in its place.
    QJsonObject root = readLayout(file).value_or(QJsonObject());
    root.insert(FormatKey, FormatVersion);
    QJsonObject views = root.value(QStringLiteral("views")).toObject();
    QJsonObject view = views.value(ViewKey).toObject();
    QJsonObject entries = view.value(QStringLiteral("columns")).toObject();
    // Maps a column index to its place within its own block. Counting restarts at 0 for each
    // block, so a position in the file means something only together with the block name.
    QHash<int, int> place;
    for (Block b : {Block::Left, Block::Middle, Block::Right}) {
        const QVector<int> order = d->blockOrder(b);
        for (int i = 0; i < order.size(); ++i)
            place.insert(order[i], i);
    }
    for (int c = 0; c < m->columns().size(); ++c) {
        const GridColumn& col = m->columns()[c];
        QJsonObject e;
        e.insert(QStringLiteral("block"), blockName(col.block));
        e.insert(QStringLiteral("position"), place.value(c));
        e.insert(QStringLiteral("width"), col.width);
        e.insert(QStringLiteral("visible"), col.visible);
        QString sort = QStringLiteral("none");
        if (m->sortColumn() == c)
            sort = m->sortOrder() == Qt::AscendingOrder ? QStringLiteral("ascending") : QStringLiteral("descending");
        e.insert(QStringLiteral("sort"), sort);
        // The grouping level, 0 being the outermost; indexOf gives -1 for a column that is not
        // grouped.
        e.insert(QStringLiteral("group"), int(m->grouping().indexOf(c)));
        // Replaces only the entry of this column. Keys that match no current column stay as they
        // were read.
        entries.insert(columnKey(col), e);
    }
    view.insert(QStringLiteral("columns"), entries);
    views.insert(ViewKey, view);
    root.insert(QStringLiteral("views"), views);

    const auto failed = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    // QSaveFile writes to a temporary file and puts it in place of the target on commit(), so a
    // failed save leaves the previous layout intact.
    QSaveFile out(file);
    // Unbuffered, so that a full disk fails the write instead of the
    // unchecked flush inside commit().
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(out.errorString());
    out.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // write() needs no check of its own: QSaveFile remembers a write error and commit() then
    // fails.
    if (!out.commit())
        return failed(out.errorString());
    return true;
}

bool DataGrid::saveLayoutReported(const QString& file, QWidget* parent) const
{
    QString error;
    if (saveLayout(file, &error))
        return true;
    ui::Messages::warning(parent,
                          QStringLiteral("Tablo düzeni kaydedilemedi: \"%1\" dosyasına yazılamıyor.\n\n"
                                         "Sütunların sırası, genişlikleri, sıralama ve gruplama bir sonraki "
                                         "açılışta önceki halleriyle gelir. Dosyanın ve klasörünün yazılabilir "
                                         "olduğunu, diskte yer bulunduğunu denetleyiniz.")
                              .arg(QDir::toNativeSeparators(file)),
                          QStringLiteral("Uyarı"), error);
    return false;
}

// Applies the file in two passes: first block, width and visibility per column while collecting
// sort, grouping and positions, then the collected values for the grid as a whole. Returns false
// without changing anything when the file or its view entry is unusable.
bool DataGrid::restoreLayout(const QString& file)
{
    const auto root = readLayout(file);
    if (!root)
        return false;
    const QJsonValue view = root->value(QStringLiteral("views")).toObject().value(ViewKey);
    if (!view.isObject())
        return false;
    const QJsonObject entries = view.toObject().value(QStringLiteral("columns")).toObject();

    GridModel* m = d->model;
    const int n = int(m->columns().size());
    // Starts from the sort in force, so a file that says nothing about sorting leaves it alone.
    int sortColumn = m->sortColumn();
    Qt::SortOrder sortOrder = m->sortOrder();
    QMap<int, int> fileGroups;  // group level -> column
    QSet<int> inFile;
    QHash<int, int> filePosition;
    for (int c = 0; c < n; ++c) {
        const QJsonValue v = entries.value(columnKey(m->columns()[c]));
        if (!v.isObject())
            continue;
        inFile.insert(c);
        const QJsonObject e = v.toObject();
        GridColumn& col = m->column(c);
        if (const auto b = blockFrom(e.value(QStringLiteral("block"))))
            col.block = *b;
        // toInt(-1) also gives -1 for a fractional number, so only whole, non-negative positions
        // are taken. Without one the column counts as missing when its block is ordered.
        if (const QJsonValue p = e.value(QStringLiteral("position")); p.isDouble() && p.toInt(-1) >= 0)
            filePosition.insert(c, p.toInt());
        if (const QJsonValue w = e.value(QStringLiteral("width")); w.isDouble()) {
            const int width = w.toInt();
            if (width >= MinWidth && width <= MaxWidth)
                col.width = width;
        }
        if (const QJsonValue vis = e.value(QStringLiteral("visible")); vis.isBool())
            col.visible = vis.toBool();
        const QString sort = e.value(QStringLiteral("sort")).toString();
        if (sort == u"ascending" || sort == u"descending") {
            // If several entries claim the sort, the last such column in model order wins.
            sortColumn = c;
            sortOrder = sort == u"ascending" ? Qt::AscendingOrder : Qt::DescendingOrder;
        } else if (sort == u"none" && sortColumn == c) {
            // "none" ends the sort only when this column holds it, so it cannot undo a sort taken
            // from another column's entry.
            sortColumn = -1;
        }
        // The first column to claim a level keeps it, and negative levels mean not grouped.
        if (const QJsonValue g = e.value(QStringLiteral("group")); g.isDouble() && !fileGroups.contains(g.toInt())) {
            if (g.toInt() >= 0)
                fileGroups.insert(g.toInt(), c);
        }
    }

    // Within each block the columns missing from the file keep their places;
    // the others fill the remaining places in the file's order.
    QVector<int> positions(n);
    for (Block b : {Block::Left, Block::Middle, Block::Right}) {
        // Blocks were assigned in the pass above, so this must come after it. Example: the order
        // is A, B, C, D, B is missing from the file, and A, C, D have positions 2, 0, 1. B stays
        // second, the others sort to C, D, A, and the result is C, B, D, A.
        const QVector<int> current = d->blockOrder(b);
        QVector<int> order(current.size(), -1);
        QVector<QPair<int, int>> placed;
        for (int i = 0; i < current.size(); ++i) {
            if (filePosition.contains(current[i]))
                placed.append({filePosition.value(current[i]), current[i]});
            else
                order[i] = current[i];
        }
        // Stable, so columns with equal positions in the file keep their present order among
        // themselves.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        int next = 0;
        // There are exactly as many -1 slots as placed columns, so next cannot run past the end.
        for (int i = 0; i < order.size(); ++i)
            if (order[i] < 0)
                order[i] = placed[next++].second;
        // The block number is folded in so that places of different blocks do not collide: index 3
        // in block 2 becomes 200003. This holds while a block has at most 100000 columns.
        for (int i = 0; i < order.size(); ++i)
            positions[order[i]] = int(b) * 100000 + i;
    }
    d->positions = positions;

    // QMap lists its values by ascending level, so gaps close: levels 0 and 2 become the first and
    // second grouping column. Columns grouped now but absent from the file follow as inner levels.
    QVector<int> grouping = fileGroups.values();
    for (int c : m->grouping())
        if (!inFile.contains(c) && !grouping.contains(c))
            grouping.append(c);
    const bool ok = ui::Messages::attempt(this, [&] {
        m->setGrouping(grouping);
        m->setSort(sortColumn, sortOrder);
    });
    // Runs whatever attempt() returned, since blocks, widths and positions have already been
    // changed and still have to reach the views.
    d->applyColumns();
    return ok;
}

}  // namespace velora::grid
