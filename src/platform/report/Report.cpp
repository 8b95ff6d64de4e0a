#include "platform/report/Report.h"

#include "platform/dataset/Dataset.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/NumberFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cerrno>
#include <cstring>

namespace velora::report {

namespace {

// A template's rich text never reaches files or the network: images, style
// sheets and every other resource it names are left out. Loading is refused
// as the markup is read and laid out, and seal() then takes the references
// themselves out of the document, so that the pages show no placeholder for
// them and an exported HTML file names no file or address a browser would
// load when the file is opened.
class SealedDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

    void seal()
    {
        sealFrame(rootFrame());
        QTextCursor cursor(this);
        for (QTextBlock block = lastBlock(); block.isValid(); block = block.previous()) {
            QTextBlockFormat blockFormat = block.blockFormat();
            if (blockFormat.hasProperty(QTextFormat::BackgroundImageUrl)) {
                blockFormat.clearProperty(QTextFormat::BackgroundImageUrl);
                cursor.setPosition(block.position());
                cursor.setBlockFormat(blockFormat);
            }
            struct Run {
                int position;
                int length;
                QTextCharFormat format;
            };
            QVector<Run> runs;  // what is changed below, read before any change
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat() || format.hasProperty(QTextFormat::BackgroundImageUrl))
                    runs.append({it.fragment().position(), it.fragment().length(), format});
            }
            // From the end, so that a removal moves no run still to come.
            for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
                QTextCharFormat& format = run->format;
                cursor.setPosition(run->position);
                cursor.setPosition(run->position + run->length, QTextCursor::KeepAnchor);
                if (format.isImageFormat()) {
                    cursor.removeSelectedText();
                } else {
                    format.clearProperty(QTextFormat::BackgroundImageUrl);
                    cursor.setCharFormat(format);
                }
            }
        }
    }

protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }

private:
    static void sealFrame(QTextFrame* frame)
    {
        QTextFrameFormat format = frame->frameFormat();
        if (format.hasProperty(QTextFormat::BackgroundImageUrl)) {
            format.clearProperty(QTextFormat::BackgroundImageUrl);
            frame->setFrameFormat(format);
        }
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    QTextTableCell cell = table->cellAt(r, c);
                    QTextCharFormat cellFormat = cell.format();
                    if (cell.row() != r || cell.column() != c
                        || !cellFormat.hasProperty(QTextFormat::BackgroundImageUrl))
                        continue;
                    cellFormat.clearProperty(QTextFormat::BackgroundImageUrl);
                    cell.setFormat(cellFormat);
                }
        }
        for (QTextFrame* child : frame->childFrames())
            sealFrame(child);
    }
};

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

QString decimal(double v)
{
    QString s = QString::number(v, 'f', 6);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }
QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }

[[noreturn]] void writeFailed(const QString& file, const QString& reason)
{
    throw TemplateError(0,
                        QStringLiteral("Dosya yazılamadı: \"%1\".\n\nDiskte yer kalmamış, klasör salt okunur ya da "
                                       "erişilemez olabilir. Aynı adla var olan dosya değişmedi.")
                            .arg(QDir::toNativeSeparators(file)),
                        reason);
}

enum class Access { Shared, OwnerOnly };

// Writes the file as a whole: an existing one is replaced only when the new
// content is complete. The exports are readable by their owner only, as
// the slips carry the customers' names, addresses and balances; a template
// keeps the permissions of the file it replaces.
void writeFile(const QString& file, const QByteArray& bytes, Access access = Access::OwnerOnly)
{
    QSaveFile out(file);
    // Unbuffered, so that a full disk fails the write instead of the
    // unchecked flush inside commit(). The permissions are set while the
    // file is still empty.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || (access == Access::OwnerOnly && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)))
        writeFailed(file, out.errorString());
    // A write the disk takes only in part returns the part without an
    // error; the next one meets the full disk and tells why.
    for (qint64 done = 0; done < bytes.size();) {
        errno = 0;
        const qint64 n = out.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const int code = errno;
            const QString reason = out.error() != QFileDevice::NoError || code == 0
                ? out.errorString()
                : QString::fromLocal8Bit(std::strerror(code));
            out.cancelWriting();
            writeFailed(file, reason);
        }
        done += n;
    }
    if (!out.commit())
        writeFailed(file, out.errorString());
}

// Text as it stands in a cell of the slip: the markers of its frames and
// objects left out, its lines joined.
QString plainText(QString text)
{
    text.remove(QChar(0xFDD0));  // QTextBeginningOfFrame
    text.remove(QChar(0xFDD1));  // QTextEndOfFrame
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    return text.trimmed();
}

// A CSV cell. A spreadsheet takes a cell that starts with = + - @ (or a tab
// or carriage return) for a formula: such a cell gets a leading apostrophe,
// unless it is a number as the slip shows numbers ("-12,50", "-1.005,00").
QString csvCell(const QString& value)
{
    QString text = value;
    static const QString formulaStart = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStart.contains(text.front())
        && !ui::parseNumber(text, ui::NumberFormat::ThousandSeparator, ui::NumberFormat::DecimalSeparator))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

using CsvRow = QStringList;

void tableRows(QTextTable* table, QVector<CsvRow>* rows);

// The rows of a run of a frame's contents. Tables give their rows, other
// frames their contents. In a table's cell the paragraphs between tables
// make one cell; elsewhere each paragraph is a row of one cell.
void frameRows(QTextFrame::iterator it, bool inCell, QVector<CsvRow>* rows)
{
    QStringList pending;
    const auto flush = [&] {
        if (const QString text = plainText(pending.join(QLatin1Char(' '))); !text.isEmpty())
            rows->append(CsvRow {text});
        pending.clear();
    };
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            flush();
            if (auto* table = qobject_cast<QTextTable*>(child))
                tableRows(table, rows);
            else
                frameRows(child->begin(), inCell, rows);
        } else {
            pending.append(it.currentBlock().text());
            if (!inCell)
                flush();
        }
    }
    flush();
}

// A table row by row. A cell holding a table of its own (the totals beside
// the balance on the slip) spreads over as many rows and columns as that
// table has, side by side with its neighbours, as the slip shows them.
void tableRows(QTextTable* table, QVector<CsvRow>* rows)
{
    for (int r = 0; r < table->rows(); ++r) {
        QVector<QVector<CsvRow>> cells;
        QVector<qsizetype> widths;
        qsizetype height = 1;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QVector<CsvRow> inner;
            if (cell.row() == r && cell.column() == c)  // else covered by a spanning cell
                frameRows(cell.begin(), true, &inner);
            qsizetype width = 1;
            for (const CsvRow& row : inner)
                width = std::max(width, row.size());
            height = std::max(height, inner.size());
            cells.append(inner);
            widths.append(width);
        }
        for (qsizetype line = 0; line < height; ++line) {
            CsvRow row;
            for (qsizetype c = 0; c < cells.size(); ++c) {
                CsvRow part = line < cells[c].size() ? cells[c][line] : CsvRow();
                while (part.size() < widths[c])
                    part.append(QString());
                row += part;
            }
            while (!row.isEmpty() && row.last().isEmpty())
                row.removeLast();
            if (!row.isEmpty())
                rows->append(row);
        }
    }
}

}  // namespace

Report::Report() = default;
Report::~Report() = default;

void Report::bind(const QString& name, dataset::Dataset* source)
{
    if (!names_.contains(name))
        names_ << name;
    sources_.insert(name, source);
}

dataset::Dataset* Report::source(const QString& name) const { return sources_.value(name).data(); }

void Report::setFormats(const ui::NumberFormat* money, const ui::NumberFormat* quantity)
{
    money_ = money;
    quantity_ = quantity;
}

void Report::clear()
{
    text_.clear();
    tmpl_ = Template();
}

std::optional<QByteArray> Report::readFile(const QString& file)
{
    QFile in(file);
    if (!in.exists())
        return std::nullopt;
    if (QFileInfo(file).size() > MaxFileBytes)
        throw TemplateError(0, QStringLiteral("Şablon dosyası bir şablon için fazla büyük: %1")
                                   .arg(QDir::toNativeSeparators(file)));
    if (!in.open(QIODevice::ReadOnly))
        throw TemplateError(0, QStringLiteral("Şablon dosyası okunamadı: %1\n%2")
                                   .arg(QDir::toNativeSeparators(file), in.errorString()));
    return in.readAll();
}

void Report::load(const QString& file)
{
    file_ = file;
    clear();
    const std::optional<QByteArray> bytes = readFile(file);
    if (!bytes)
        return;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(*bytes);
    if (utf8.hasError())
        throw TemplateError(0, QStringLiteral("Şablon dosyası UTF-8 metin değil: %1").arg(QDir::toNativeSeparators(file)));
    setText(text);
}

void Report::setText(const QString& text)
{
    Template parsed = Template::parse(text, names_);  // throws before anything changes
    text_ = text;
    tmpl_ = std::move(parsed);
}

void Report::save(const QString& file, const QString& text)
{
    Template parsed = Template::parse(text, names_);
    QDir().mkpath(QFileInfo(file).absolutePath());
    writeFile(file, text.toUtf8(), Access::Shared);
    file_ = file;
    text_ = text;
    tmpl_ = std::move(parsed);
}

QPageLayout Report::pageLayout() const
{
    const PageSetup& p = tmpl_.page;
    return QPageLayout(p.size, p.orientation, p.marginsMm, QPageLayout::Millimeter);
}

QString Report::value(const FieldRef& ref, int row) const
{
    if (ref.field == QLatin1String("#"))
        return QString::number(row + 1);
    const dataset::Dataset* source = this->source(ref.source);
    if (!source || !source->isActive())
        return QString();
    const int field = source->fieldIndex(ref.field);
    if (field < 0)
        throw TemplateError(ref.line,
                            QStringLiteral("\"%1\" veri kaynağında %2 adlı bir alan yok.").arg(ref.source, ref.field));
    if (row < 0)
        row = source->currentRow();
    if (row < 0 || row >= source->rowCount())
        return QString();
    const QVariant v = source->value(row, field);
    if (isNull(v))
        return QString();
    switch (ref.format) {
    case FieldFormat::Money:
        return money_ ? money_->format(v.toDouble()).trimmed() : decimal(v.toDouble());
    case FieldFormat::Quantity:
        return quantity_ ? quantity_->format(v.toDouble()).trimmed() : decimal(v.toDouble());
    case FieldFormat::Integer:
        return QString::number(qRound64(v.toDouble()));
    case FieldFormat::Date:
        return dateText(v.toDate());
    case FieldFormat::Time:
        return timeText(v.toTime());
    case FieldFormat::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time()) : QString();
    }
    case FieldFormat::Plain:
        break;
    }
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return dateText(v.toDate());
    case QMetaType::QTime:
        return timeText(v.toTime());
    case QMetaType::QDateTime:
        return dateText(v.toDateTime().date()) + QLatin1Char(' ') + timeText(v.toDateTime().time());
    case QMetaType::Double:
    case QMetaType::Float:
        return decimal(v.toDouble());
    case QMetaType::QByteArray:
        return QString();  // pictures and other binary data are not text
    default:
        return v.toString();
    }
}

QString Report::html(const Body& body) const
{
    auto valueHtml = [](const QString& text) {
        return text.toHtmlEscaped().replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    };
    QString out;
    for (const Band& band : body.bands) {
        if (band.repeat.isEmpty()) {
            for (const Piece& p : band.pieces)
                out += p.ref.field.isEmpty() ? p.text : valueHtml(value(p.ref, -1));
            continue;
        }
        dataset::Dataset* rows = source(band.repeat);
        if (!rows || !rows->isActive())
            continue;
        rows->fetchAll();
        for (int row = 0; row < rows->rowCount(); ++row)
            for (const Piece& p : band.pieces) {
                // Other sources are read at their current row.
                const bool ofRow = p.ref.source == band.repeat || p.ref.source.isEmpty();
                out += p.ref.field.isEmpty() ? p.text : valueHtml(value(p.ref, ofRow ? row : -1));
            }
    }
    return out;
}

std::unique_ptr<QTextDocument> Report::document(const QPageLayout& layout) const
{
    auto doc = std::make_unique<SealedDocument>();
    QFont font(tmpl_.page.fontFamily);
    font.setPointSizeF(tmpl_.page.fontPoints);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    const Body* body = tmpl_.bodyFor(layout.fullRect(QPageLayout::Millimeter).width());
    if (body)
        doc->setHtml(html(*body));
    doc->seal();
    return doc;
}

void Report::render(QPagedPaintDevice* device, QPageLayout layout) const
{
    std::unique_ptr<QTextDocument> doc = document(layout);
    const int dpi = device->logicalDpiY();
    doc->documentLayout()->setPaintDevice(device);
    doc->setTextWidth(layout.paintRectPixels(dpi).width());
    if (isRoll(layout.pageSize())) {
        // The roll is cut where the slip ends.
        const double widthMm = layout.pageSize().size(QPageSize::Millimeter).width();
        const QMarginsF m = layout.margins(QPageLayout::Millimeter);
        const double heightMm = doc->size().height() * 25.4 / dpi + m.top() + m.bottom() + 1;
        layout.setPageSize(QPageSize(QSizeF(widthMm, std::max(heightMm, widthMm / 2)), QPageSize::Millimeter,
                                     layout.pageSize().name(), QPageSize::ExactMatch),
                           QMarginsF());
        layout.setMargins(m);
    }
    device->setPageLayout(layout);
    const QRectF paint = layout.paintRectPixels(dpi);
    doc->setPageSize(paint.size());
    QPainter painter;
    if (!painter.begin(device))
        throw TemplateError(0, QStringLiteral("Çıktı başlatılamadı: yazıcı ya da dosya kullanılamıyor."));
    const int pages = std::max(1, doc->pageCount());
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device->newPage();
        painter.save();
        const QRectF area(0, page * paint.height(), paint.width(), paint.height());
        painter.translate(0, -area.top());
        doc->drawContents(&painter, area);
        painter.restore();
    }
    painter.end();
}

void Report::exportPdf(const QString& file, const QPageLayout& layout) const
{
    // Rendered in memory and written as the other exports are: QPdfWriter
    // on a file would report no failure of its own.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Velora"));
        writer.setTitle(QFileInfo(file).completeBaseName());
        render(&writer, layout);
    }
    writeFile(file, pdf.data());
}

void Report::exportHtml(const QString& file, const QPageLayout& layout) const
{
    writeFile(file, document(layout)->toHtml().toUtf8());
}

void Report::exportText(const QString& file, const QPageLayout& layout) const
{
    writeFile(file, document(layout)->toPlainText().toUtf8());
}

void Report::exportCsv(const QString& file, const QPageLayout& layout) const
{
    std::unique_ptr<QTextDocument> doc = document(layout);
    QVector<CsvRow> rows;
    frameRows(doc->rootFrame()->begin(), false, &rows);
    QString text;
    for (const CsvRow& row : rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells << csvCell(cell);
        text += cells.join(QLatin1Char(';')) + QLatin1String("\r\n");
    }
    writeFile(file, text.toUtf8());
}

}  // namespace velora::report
