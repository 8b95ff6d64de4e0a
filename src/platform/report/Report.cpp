#include "platform/report/Report.h"

#include "platform/dataset/Dataset.h"
#include "platform/ui/NumberFormat.h"

#include <QAbstractTextDocumentLayout>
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

namespace velora::report {

namespace {

// A template's rich text never reaches files or the network: images, style
// sheets and every other resource it names are left out.
class SealedDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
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

void writeFile(const QString& file, const QByteArray& bytes)
{
    QSaveFile out(file);
    // Unbuffered, so that a full disk fails the write instead of the
    // unchecked flush inside commit().
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(bytes) != bytes.size() || !out.commit())
        throw TemplateError(0, QStringLiteral("Dosya yazılamadı: %1\n%2").arg(QDir::toNativeSeparators(file),
                                                                            out.errorString()));
}

QString csvCell(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text = text.trimmed();
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

void csvRows(QTextFrame* frame, QStringList* rows)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(child);
            if (!table) {
                csvRows(child, rows);
                continue;
            }
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    if (cell.row() != r || cell.column() != c) {
                        cells << QString();  // covered by a spanning cell
                        continue;
                    }
                    QTextCursor cursor = cell.firstCursorPosition();
                    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    cells << csvCell(cursor.selectedText());
                }
                while (!cells.isEmpty() && cells.last().isEmpty())
                    cells.removeLast();
                if (!cells.isEmpty())
                    rows->append(cells.join(QLatin1Char(';')));
            }
        } else if (const QString text = csvCell(it.currentBlock().text()); !text.isEmpty()) {
            rows->append(text);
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

void Report::load(const QString& file)
{
    file_ = file;
    clear();
    QFile in(file);
    if (!in.exists())
        return;
    if (QFileInfo(file).size() > MaxFileBytes)
        throw TemplateError(0, QStringLiteral("Şablon dosyası bir şablon için fazla büyük: %1")
                                   .arg(QDir::toNativeSeparators(file)));
    if (!in.open(QIODevice::ReadOnly))
        throw TemplateError(0, QStringLiteral("Şablon dosyası okunamadı: %1\n%2")
                                   .arg(QDir::toNativeSeparators(file), in.errorString()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(in.readAll());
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
    writeFile(file, text.toUtf8());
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
    {
        // QPdfWriter reports no reason of its own: the file is tried first.
        QFile probe(file);
        if (!probe.open(QIODevice::WriteOnly))
            throw TemplateError(0, QStringLiteral("Dosya yazılamadı: %1\n%2").arg(QDir::toNativeSeparators(file),
                                                                                probe.errorString()));
    }
    QPdfWriter writer(file);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Velora"));
    writer.setTitle(QFileInfo(file).completeBaseName());
    render(&writer, layout);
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
    QStringList rows;
    csvRows(doc->rootFrame(), &rows);
    writeFile(file, (rows.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
}

}  // namespace velora::report
