#pragma once
// A slip template: plain text a person reads and edits, loaded as data only.
//
// Lines starting with '@' set the page and open the parts of the template;
// every other line is rich text (the HTML subset Qt's text module renders)
// in which {Source.FIELD} or {Source.FIELD:format} stands for a value of a
// named data source. There are no expressions, no scripts and no file or
// network access: what a template can do is fixed by this parser. The
// format is described for users in the README ("Çıktı şablonu").
//
//   # a comment line
//   @sayfa A4 dikey        page size (A4, A5, Letter, 80mm, 58mm) and dikey/yatay
//   @kenar 10              margins in mm: one value, or left top right bottom
//   @yazi Arial 10         default font family and size in points
//   @govde                 the body for every page width
//   @govde genis / dar     a body used only on wide / narrow (<= 100 mm) pages
//   @tekrar Rp2            repeats the lines up to @son for every row of Rp2
//   @son
//
// Inside a repeated part {#} is the row's number (1, 2, ...). "{{" and "}}"
// stand for literal braces.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

namespace velora::report {

// A template or rendering fault: the line at fault (0 when the fault is not
// of one line) and the Turkish text for the user. A file that could not be
// written carries the system's own reason as the detail.
class TemplateError : public std::runtime_error {
public:
    TemplateError(int line, const QString& message, const QString& detail = QString());
    int line() const { return line_; }
    QString message() const { return message_; }
    QString detail() const { return detail_; }
    // "Satır 12: ..." or the message alone.
    QString text() const;

private:
    int line_;
    QString message_;
    QString detail_;
};

// Number and date formats a field may name.
enum class FieldFormat { Plain, Money, Quantity, Date, Time, DateTime, Integer };

struct FieldRef {
    QString source;  // empty with field "#": the row number of the repeated part
    QString field;
    FieldFormat format = FieldFormat::Plain;
    int line = 0;
};

struct Piece {
    QString text;      // literal text, when ref.field is empty
    FieldRef ref;
};

// A run of lines: plain, or repeated for every row of a source.
struct Band {
    QString repeat;  // source name, empty for a plain part
    int line = 0;
    QVector<Piece> pieces;
};

struct Body {
    enum class Width { Any, Wide, Narrow };
    Width width = Width::Any;
    QVector<Band> bands;
};

struct PageSetup {
    QPageSize size {QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm {10, 10, 10, 10};
    QString fontFamily = QStringLiteral("Arial");
    double fontPoints = 10;
    // A receipt roll: the page is as long as the slip.
    bool roll = false;
};

struct Template {
    PageSetup page;
    QVector<Body> bodies;

    // The pages up to this width (mm) use a body marked "dar".
    static constexpr double NarrowWidthMm = 100;
    // Tables, lists and blocks (<table>, <ul>, <ol>, <dl>, <blockquote>,
    // <div>) open inside one another at most MaxNesting deep, tables inside
    // tables at most MaxTableNesting deep, and a body holds at most
    // MaxTables tables. The text module reads nested elements in time
    // growing with the square of their depth and lays each table out again
    // for every pass over its parent, about doubling the time with every
    // level: a template beyond these bounds is refused at its line. A part
    // repeated for every row closes what it opens, or the nesting would
    // grow with the rows.
    static constexpr int MaxNesting = 32;
    static constexpr int MaxTableNesting = 8;
    static constexpr int MaxTables = 1000;

    // Parses the text; sources names the data sources a field may refer to.
    // Throws TemplateError with the line at fault.
    static Template parse(const QString& text, const QStringList& sources);
    // The body for a page of this width: the matching marked one, else the
    // unmarked one, else the first; nullptr when there is none.
    const Body* bodyFor(double pageWidthMm) const;
    // The text of a new template: A4 portrait, 10 mm margins, Arial.
    static QString emptyText();
    // The page sizes @sayfa accepts, by name.
    static QStringList pageNames();
};

// The page size named as in @sayfa ("A4", "80mm" ...); roll tells whether it
// is a receipt roll. An unknown name gives an invalid size.
QPageSize pageSizeNamed(const QString& name, bool* roll = nullptr);
// Whether the size is one of the receipt rolls of @sayfa.
bool isRoll(const QPageSize& size);

}  // namespace velora::report
