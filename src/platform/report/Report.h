#pragma once
// The report engine: named data sources (datasets read as they are held,
// inside their own transaction), a template loaded from a file, and the
// rendering of the template into pages for the preview, the printer and the
// export files.
//
// A missing template file is an empty report (an empty page), not an error.
// A template that cannot be read or parsed throws TemplateError naming the
// line at fault; the engine is then left with an empty report.

#include "platform/report/Template.h"

#include <QHash>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QTextDocument;

namespace velora::dataset {
class Dataset;
}
namespace velora::ui {
class NumberFormat;
}

namespace velora::report {

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = default;  // a draft shares the sources
    Report& operator=(const Report&) = default;

    // ---- data sources
    // Binds a named source; the names are the ones templates refer to.
    void bind(const QString& name, dataset::Dataset* source);
    QStringList sourceNames() const { return names_; }
    dataset::Dataset* source(const QString& name) const;
    // The formats {..:para} and {..:miktar} use.
    void setFormats(const ui::NumberFormat* money, const ui::NumberFormat* quantity);

    // ---- the template
    // Reads and parses the file. Missing: the empty report, no error.
    void load(const QString& file);
    // Parses the text as the template (the file name is kept).
    void setText(const QString& text);
    // Writes the text to the file (creating its folder) and takes it as the
    // template. Throws TemplateError when the file cannot be written.
    void save(const QString& file, const QString& text);
    void clear();  // the empty report
    QString fileName() const { return file_; }
    // The name an export proposes, without folder and suffix ("Siparis_12");
    // empty: the template's own name.
    void setDocumentName(const QString& name) { documentName_ = name; }
    QString documentName() const { return documentName_; }
    QString text() const { return text_; }
    bool isEmpty() const { return tmpl_.bodies.isEmpty(); }
    const Template& tmpl() const { return tmpl_; }

    // ---- rendering
    // The template's page: its size, orientation and margins.
    QPageLayout pageLayout() const;
    // The document of the slip for a page of this layout (its body chosen
    // by the page width). Throws TemplateError for a field the source lacks.
    std::unique_ptr<QTextDocument> document(const QPageLayout& layout) const;
    // Renders every page onto the device, which takes the layout first; a
    // roll's page gets the length of the slip.
    void render(QPagedPaintDevice* device, QPageLayout layout) const;

    // ---- export (throw TemplateError when the file cannot be written)
    void exportPdf(const QString& file, const QPageLayout& layout) const;
    void exportHtml(const QString& file, const QPageLayout& layout) const;
    void exportText(const QString& file, const QPageLayout& layout) const;
    // Tables row by row, other paragraphs as one-cell rows, cells separated
    // by ';' and quoted where needed.
    void exportCsv(const QString& file, const QPageLayout& layout) const;

    // The largest template file read.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    // The bytes of a template file, none when there is no such file. Throws
    // TemplateError for a file too large for a template or not readable.
    static std::optional<QByteArray> readFile(const QString& file);

private:
    QString value(const FieldRef& ref, int row) const;
    QString html(const Body& body) const;

    QStringList names_;
    QHash<QString, QPointer<dataset::Dataset>> sources_;
    const ui::NumberFormat* money_ = nullptr;
    const ui::NumberFormat* quantity_ = nullptr;
    QString file_;
    QString documentName_;
    QString text_;
    Template tmpl_;
};

}  // namespace velora::report
