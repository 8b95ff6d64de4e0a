/*
 * Turns the text of a report template into a Template: page settings, then bodies made of bands,
 * which hold literal text and field references in order. The Parser makes one pass over the lines,
 * sending those that start with "@" to directives and the rest to the current band, and stops at
 * the first fault by throwing a TemplateError with its line. Along the way it keeps a stack of
 * open tables, lists and blocks, so that a repeated band opens and closes its own elements and
 * nesting stays within the Template's bounds. The page table serves the parser, the size lookup
 * and the recognition of roll paper alike. Once parsed, a body is picked by page width.
 */
#include "platform/report/Template.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSizeF>

namespace velora::report {

// The base class gets the bare message, so what() carries neither the line number nor the detail;
// text() adds the line.
TemplateError::TemplateError(int line, const QString& message, const QString& detail)
    : std::runtime_error(message.toStdString())
    , line_(line)
    , message_(message)
    , detail_(detail)
{
}

// A line of 0 or less means the error belongs to no line, and the message stands alone. The
// message is filled in last, so a "%1" quoted from a template inside it is not replaced.
QString TemplateError::text() const
{
    return line_ > 0 ? QStringLiteral("Satır %1: %2").arg(line_).arg(message_) : message_;
}

namespace {

// A rollWidthMm above 0 is what marks an entry as a roll; sheets carry 0 and get their measures
// from the id.
struct NamedPage {
    const char* name;
    QPageSize::PageSizeId id;  // QPageSize::Custom for the rolls
    double rollWidthMm;
};

// The order here is the order in which pageNames() and the error messages list the sizes.
constexpr NamedPage kPages[] = {
    {"A4", QPageSize::A4, 0},         {"A5", QPageSize::A5, 0}, {"Letter", QPageSize::Letter, 0},
    {"80mm", QPageSize::Custom, 80}, {"58mm", QPageSize::Custom, 58},
};

// A roll's page is as long as its slip; this height only serves until the
// slip has been laid out.
constexpr double kRollDraftHeightMm = 200;

// Names match exactly, in lower case. An unknown name gives Plain with *ok false, so the caller
// has to look at ok to tell it from "metin"; ok must not be null.
FieldFormat formatNamed(const QString& name, bool* ok)
{
    static const QList<QPair<QString, FieldFormat>> formats {
        {QStringLiteral("para"), FieldFormat::Money},         {QStringLiteral("miktar"), FieldFormat::Quantity},
        {QStringLiteral("tarih"), FieldFormat::Date},         {QStringLiteral("saat"), FieldFormat::Time},
        {QStringLiteral("tarihsaat"), FieldFormat::DateTime}, {QStringLiteral("tamsayi"), FieldFormat::Integer},
        {QStringLiteral("metin"), FieldFormat::Plain},
    };
    *ok = true;
    for (const auto& f : formats)
        if (f.first == name)
            return f.second;
    *ok = false;
    return FieldFormat::Plain;
}

// Reads a number with either a decimal comma or a point: "12,5" becomes "12.5" and gives 12.5,
// while "1.234,5" becomes "1.234.5" and is refused. Both bounds are allowed values, and *out is
// left untouched on failure.
bool number(const QString& text, double min, double max, double* out)
{
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || v < min || v > max)
        return false;
    *out = v;
    return true;
}

// Holds the state of a single run: run() does not reset it and moves the result out, so every text
// needs a Parser of its own.
class Parser {
public:
    Parser(const QStringList& sources)
        : sources_(sources)
    {
    }

    Template run(const QString& text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // Set before anything is parsed, since fail(), new bands, fields and open elements all
            // take their line from it. Lines count from 1, skipped ones included.
            line_ = i + 1;
            QString l = lines[i];
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
            // Indentation before "#" and "@" does not matter, but a text line is passed on with
            // its spaces intact. A "#" line never reaches nesting(), so tags in it do not count.
            const QString trimmed = l.trimmed();
            if (trimmed.startsWith(QLatin1Char('#')))
                continue;
            if (trimmed.startsWith(QLatin1Char('@')))
                directive(trimmed);
            else
                textLine(l);
        }
        // While repeating_ is set the last band is still the repeated one, because body() and
        // repeat() refuse to start another. band() therefore gives the name to report, and the
        // line is that of the opening directive rather than the end of the text.
        if (repeating_)
            fail(repeatLine_, QStringLiteral("\"@tekrar %1\" bir \"@son\" satırıyla kapatılmamış.").arg(band().repeat));
        return std::move(t_);
    }

private:
    [[noreturn]] void fail(int line, const QString& message) { throw TemplateError(line, message); }
    [[noreturn]] void fail(const QString& message) { fail(line_, message); }

    // Needs a body to exist. body() adds a first band together with each new body, so the last
    // body is never without one.
    Band& band() { return t_.bodies.last().bands.last(); }

    void newBand(const QString& repeat)
    {
        Band b;
        b.repeat = repeat;
        b.line = line_;
        t_.bodies.last().bands.append(b);
    }

    // The directive's name is matched without regard to case, while the arguments keep theirs
    // because source names and font names need it. Runs of spaces separate words, so none of the
    // arguments is empty.
    void directive(const QString& line)
    {
        const QStringList words = line.mid(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        const QString name = words.value(0).toLower();
        const QStringList args = words.mid(1);
        if (name == QLatin1String("govde"))
            body(args);
        else if (name == QLatin1String("tekrar"))
            repeat(args);
        else if (name == QLatin1String("son"))
            end(args);
        else if (name == QLatin1String("sayfa"))
            page(args);
        else if (name == QLatin1String("kenar"))
            margins(args);
        else if (name == QLatin1String("yazi"))
            font(args);
        else
            fail(QStringLiteral("\"@%1\" tanınmayan bir komut (geçerli olanlar: @sayfa, @kenar, @yazi, @govde, "
                                "@tekrar, @son).")
                     .arg(words.value(0)));
    }

    void requireNoArgs(const QStringList& args, const char* what)
    {
        if (!args.isEmpty())
            fail(QStringLiteral("\"@%1\" satırında fazladan yazı var: %2").arg(QLatin1String(what), args.join(u' ')));
    }

    // Page settings apply to the whole template, so they are accepted only before the first body.
    // Among repeated settings the last one holds.
    void settingOutsideBody(const char* what)
    {
        if (!t_.bodies.isEmpty())
            fail(QStringLiteral("\"@%1\" ilk \"@govde\" satırından önce yazılmalı.").arg(QLatin1String(what)));
    }

    // A body starts with a plain band for the text before any repeated part. Without an argument
    // it keeps the default width of Body, and that width too may be used just once.
    void body(const QStringList& args)
    {
        if (repeating_)
            fail(QStringLiteral("\"@tekrar\" bölümü \"@son\" ile kapatılmadan yeni gövde başlamış."));
        Body b;
        const QString w = args.value(0).toLower();
        if (w == QLatin1String("genis"))
            b.width = Body::Width::Wide;
        else if (w == QLatin1String("dar"))
            b.width = Body::Width::Narrow;
        else if (!w.isEmpty())
            fail(QStringLiteral("\"@govde\" yalnız \"genis\" ya da \"dar\" alabilir: %1").arg(args.value(0)));
        if (args.size() > 1)
            fail(QStringLiteral("\"@govde\" satırında fazladan yazı var."));
        open_.clear();  // every body is laid out on its own
        inComment_ = false;
        tables_ = 0;
        for (const Body& other : t_.bodies)
            if (other.width == b.width)
                fail(QStringLiteral("Bu genişlik için ikinci bir \"@govde\" yazılmış."));
        t_.bodies.append(b);
        newBand(QString());
    }

    // Opens a band repeated for the named source. The number of elements open at this point is
    // kept, so that end() and nesting() can tell those of the repeated part from those around it.
    void repeat(const QStringList& args)
    {
        if (t_.bodies.isEmpty())
            fail(QStringLiteral("\"@tekrar\" bir \"@govde\" içinde olmalı."));
        if (repeating_)
            fail(QStringLiteral("\"@tekrar\" bölümleri iç içe olamaz."));
        if (args.size() != 1)
            fail(QStringLiteral("\"@tekrar\" bir veri kaynağının adını almalı (örneğin \"@tekrar Rp2\")."));
        checkSource(args[0]);
        repeating_ = true;
        repeatLine_ = line_;
        repeatOpen_ = open_.size();
        newBand(args[0]);
    }

    void end(const QStringList& args)
    {
        if (!repeating_)
            fail(QStringLiteral("\"@son\" satırına karşılık gelen bir \"@tekrar\" yok."));
        requireNoArgs(args, "son");
        // Elements from index repeatOpen_ on were opened inside the repeated part. With 2 open
        // before it and a <table> left open in it, the size is 3 and open_[2] is that table, whose
        // own line is reported.
        if (open_.size() > repeatOpen_)
            fail(open_[repeatOpen_].line,
                 QStringLiteral("\"@tekrar\" bölümünde açılan <%1> bölüm \"@son\" ile bitmeden kapatılmalı (bölüm "
                                "her satır için yinelenir).")
                     .arg(open_[repeatOpen_].tag));
        repeating_ = false;
        // Text after the repeated part goes into a fresh band with no source, otherwise it would
        // be repeated too.
        newBand(QString());
    }

    void page(const QStringList& args)
    {
        settingOutsideBody("sayfa");
        if (args.isEmpty() || args.size() > 2)
            fail(QStringLiteral("\"@sayfa\" bir kağıt boyu (%1) ve isteğe bağlı olarak dikey ya da yatay almalı.")
                     .arg(Template::pageNames().join(QStringLiteral(", "))));
        bool roll = false;
        const QPageSize size = pageSizeNamed(args[0], &roll);
        // An unknown name comes back as an invalid QPageSize. Both values go into one arg() call,
        // so a "%2" typed in the name is not taken for a placeholder.
        if (!size.isValid())
            fail(QStringLiteral("\"%1\" tanınmayan bir kağıt boyu (geçerli olanlar: %2).")
                     .arg(args[0], Template::pageNames().join(QStringLiteral(", "))));
        t_.page.size = size;
        t_.page.roll = roll;
        const QString o = args.value(1).toLower();
        // A missing direction means portrait. A roll with "yatay" falls through to the error,
        // where args[1] exists because an empty direction was already handled.
        if (o.isEmpty() || o == QLatin1String("dikey"))
            t_.page.orientation = QPageLayout::Portrait;
        else if (o == QLatin1String("yatay") && !roll)
            t_.page.orientation = QPageLayout::Landscape;
        else
            fail(QStringLiteral("Kağıt yönü \"dikey\" ya da \"yatay\" olmalı (rulo kağıt yalnız dikey): %1").arg(args[1]));
    }

    void margins(const QStringList& args)
    {
        settingOutsideBody("kenar");
        double v[4];
        if (args.size() != 1 && args.size() != 4)
            fail(QStringLiteral("\"@kenar\" bir değer ya da sol, üst, sağ, alt için dört değer (mm) almalı."));
        // Fills as many entries of v as there are arguments; the line below reads just v[0] when
        // there is one. Four values run left, top, right, bottom, the order QMarginsF takes.
        for (int i = 0; i < args.size(); ++i)
            if (!number(args[i], 0, 100, &v[i]))
                fail(QStringLiteral("Kenar boşluğu 0 ile 100 mm arasında bir sayı olmalı: %1").arg(args[i]));
        t_.page.marginsMm = args.size() == 1 ? QMarginsF(v[0], v[0], v[0], v[0]) : QMarginsF(v[0], v[1], v[2], v[3]);
    }

    void font(const QStringList& args)
    {
        settingOutsideBody("yazi");
        double points = 0;
        if (args.size() < 2 || !number(args.last(), 4, 72, &points))
            fail(QStringLiteral("\"@yazi\" bir yazı tipi adı ve 4 ile 72 arasında bir punto almalı "
                                "(örneğin \"@yazi Arial 10\")."));
        // The last word is the size and the rest is the family, so "@yazi Times New Roman 11"
        // gives "Times New Roman" at 11 points.
        t_.page.fontFamily = args.mid(0, args.size() - 1).join(u' ');
        t_.page.fontPoints = points;
    }

    // Source names are compared exactly, case included.
    void checkSource(const QString& name)
    {
        if (!sources_.contains(name))
            fail(QStringLiteral("\"%1\" bilinmeyen bir veri kaynağı (geçerli olanlar: %2).")
                     .arg(name, sources_.join(QStringLiteral(", "))));
    }

    // Adds to the last piece when that is literal too, so consecutive lines of plain text share
    // one piece. An empty ref.field is what tells a literal from a field.
    void literal(const QString& text)
    {
        Band& b = band();
        if (!b.pieces.isEmpty() && b.pieces.last().ref.field.isEmpty())
            b.pieces.last().text += text;
        else
            b.pieces.append(Piece {text, {}});
    }

    void textLine(const QString& line)
    {
        if (t_.bodies.isEmpty()) {
            if (line.trimmed().isEmpty())
                return;
            fail(QStringLiteral("Metin ilk \"@govde\" satırından önce başlamış."));
        }
        // Works on the raw line, before fields are split out, so markup that arrives in a field's
        // value is not counted.
        nesting(line);
        QString run;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
            // Doubled braces are tested before single ones. In "{{{Rp2.AD}}}" the first two give
            // "{", the third opens the field, its first "}" closes it, and the remaining two give
            // "}".
            if ((c == u'{' && next == u'{') || (c == u'}' && next == u'}')) {
                run += c;
                ++i;
            } else if (c == u'}') {
                fail(QStringLiteral("Açılmamış bir \"}\" var (süslü parantez yazmak için \"}}\" yazınız)."));
            } else if (c == u'{') {
                const int close = line.indexOf(u'}', i + 1);
                if (close < 0)
                    fail(QStringLiteral("\"{\" ile başlayan alan kapatılmamış (süslü parantez yazmak için \"{{\" "
                                        "yazınız)."));
                literal(run);
                run.clear();
                band().pieces.append(Piece {QString(), field(line.mid(i + 1, close - i - 1))});
                // Continues after the closing brace; the loop's own step moves past it.
                i = close;
            } else {
                run += c;
            }
        }
        // split() removed the line break, so it is put back here and words on neighbouring lines
        // stay apart.
        literal(run + QLatin1Char('\n'));
    }

    FieldRef field(const QString& inner)
    {
        FieldRef ref;
        ref.line = line_;
        const QString reference = inner.trimmed();
        if (reference == QLatin1String("#")) {
            // A row number has no meaning outside a repeated band. The reference keeps an empty
            // source and "#" as its field.
            if (band().repeat.isEmpty())
                fail(QStringLiteral("{#} (sıra numarası) yalnız \"@tekrar\" bölümünde kullanılabilir."));
            ref.field = reference;
            return ref;
        }
        static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)"
                                                          "(?:\\s*:\\s*([a-z]+))?$"));
        const QRegularExpressionMatch m = re.match(reference);
        if (!m.hasMatch())
            fail(QStringLiteral("{%1} bir alan değil: alanlar {Kaynak.ALAN} ya da {Kaynak.ALAN:biçim} biçiminde "
                                "yazılır (süslü parantez yazmak için \"{{\" yazınız).")
                     .arg(inner));
        checkSource(m.captured(1));
        ref.source = m.captured(1);
        // Field names are folded to upper case, independent of the locale, whereas the source
        // keeps its spelling: "{Rp2.miktar : para}" gives source "Rp2", field "MIKTAR" and the
        // Money format.
        ref.field = m.captured(2).toUpper();
        if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
            bool ok = false;
            ref.format = formatNamed(m.captured(3), &ok);
            if (!ok)
                fail(QStringLiteral("\"%1\" tanınmayan bir biçim (geçerli olanlar: para, miktar, tarih, saat, "
                                    "tarihsaat, tamsayi, metin).")
                         .arg(m.captured(3)));
        }
        return ref;
    }

    // Follows the tables, lists and blocks a text line opens and closes
    // (HTML comments aside), refusing the line that goes beyond the
    // Template's bounds. A closing tag ends the latest open element of
    // its name and those opened inside it; one without an open element
    // is ignored, as the text module ignores it.
    void nesting(const QString& line)
    {
        // The lookahead keeps longer names out, so "<divider" is not a "div". The end of the line
        // counts as well, for a tag whose attributes follow on the next line.
        static const QRegularExpression tag(
            QStringLiteral("<!--|<(/?)(table|ul|ol|dl|blockquote|div)(?=[\\s/>]|$)"),
            QRegularExpression::CaseInsensitiveOption);
        qsizetype from = 0;
        while (from < line.size()) {
            // A comment may run over several lines, so its state outlives the call; tags inside it
            // are passed over until "-->".
            if (inComment_) {
                const qsizetype end = line.indexOf(QLatin1String("-->"), from);
                if (end < 0)
                    return;
                inComment_ = false;
                from = end + 3;
                continue;
            }
            const QRegularExpressionMatch m = tag.match(line, from);
            if (!m.hasMatch())
                return;
            from = m.capturedEnd();
            if (m.capturedView(0) == QLatin1String("<!--")) {
                inComment_ = true;
                continue;
            }
            const QString name = m.captured(2).toLower();
            if (m.capturedView(1).isEmpty()) {
                if (open_.size() >= Template::MaxNesting)
                    fail(QStringLiteral("Tablo, liste ve bloklar (<table>, <ul>, <ol>, <dl>, <blockquote>, <div>) "
                                        "en çok %1 kat iç içe açılabilir; bu satırdaki <%2> %3. kat olur. "
                                        "Kapatılmamış etiketleri denetleyiniz.")
                             .arg(Template::MaxNesting)
                             .arg(name)
                             .arg(Template::MaxNesting + 1));
                if (name == QLatin1String("table")) {
                    // Counts tables opened in the body, closed ones included, unlike the nesting
                    // check below, which looks at those still open.
                    if (++tables_ > Template::MaxTables)
                        fail(QStringLiteral("Bir gövdede en çok %1 tablo olabilir; bu satırda %2. tablo açılıyor.")
                                 .arg(Template::MaxTables)
                                 .arg(tables_));
                    const auto inTables = std::count_if(open_.cbegin(), open_.cend(),
                                                        [](const Open& o) { return o.tag == QLatin1String("table"); });
                    // The new table is not on the stack yet, so reaching the limit already means
                    // that this one would exceed it.
                    if (inTables >= Template::MaxTableNesting)
                        fail(QStringLiteral("Tablolar en çok %1 kat iç içe açılabilir; bu satırdaki <table> %2. kat "
                                            "olur. Kapatılmamış </table> etiketlerini denetleyiniz.")
                                 .arg(Template::MaxTableNesting)
                                 .arg(Template::MaxTableNesting + 1));
                }
                open_.append(Open {name, line_});
                continue;
            }
            // Searches from the innermost element outwards. With div, table and ul open,
            // "</table>" finds index 1, and the resize below leaves just the div.
            qsizetype i = open_.size() - 1;
            while (i >= 0 && open_[i].tag != name)
                --i;
            if (i < 0)
                continue;
            // An element opened before the repeated part would be closed again with every row.
            // Refusing it also keeps open_ at least repeatOpen_ long, which end() relies on when
            // it indexes the stack.
            if (repeating_ && i < repeatOpen_)
                fail(QStringLiteral("\"@tekrar\" bölümü kendinden önce açılan <%1> etiketini kapatamaz (bölüm her "
                                    "satır için yinelenir).")
                         .arg(name));
            open_.resize(i);
        }
    }

    struct Open {
        QString tag;
        int line;
    };

    QStringList sources_;
    Template t_;
    int line_ = 0;
    bool repeating_ = false;
    int repeatLine_ = 0;
    QVector<Open> open_;       // tables, lists and blocks not closed yet, outermost first
    qsizetype repeatOpen_ = 0;  // how many were open where the repeated part began
    bool inComment_ = false;    // inside an HTML comment
    int tables_ = 0;            // tables opened in the body
};

}  // namespace

// Finds a size by name without regard to case; roll may be null. An unknown name gives an invalid
// size and *roll false.
QPageSize pageSizeNamed(const QString& name, bool* roll)
{
    for (const NamedPage& p : kPages) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) != 0)
            continue;
        if (roll)
            *roll = p.rollWidthMm > 0;
        // ExactMatch keeps Qt from replacing the size with a standard one that is merely close,
        // since isRoll() expects the Custom id.
        if (p.rollWidthMm > 0)
            return QPageSize(QSizeF(p.rollWidthMm, kRollDraftHeightMm), QPageSize::Millimeter,
                             QLatin1String(p.name), QPageSize::ExactMatch);
        return QPageSize(p.id);
    }
    if (roll)
        *roll = false;
    return QPageSize();
}

// Recognises a roll by its width alone, as its height changes with the slip. The 0.5 mm leeway
// absorbs rounding to whole points: 80 mm is about 226.8 pt, and 227 pt is about 80.08 mm.
bool isRoll(const QPageSize& size)
{
    if (size.id() != QPageSize::Custom)
        return false;
    const double width = size.size(QPageSize::Millimeter).width();
    for (const NamedPage& p : kPages)
        if (p.rollWidthMm > 0 && qAbs(width - p.rollWidthMm) < 0.5)
            return true;
    return false;
}

QStringList Template::pageNames()
{
    QStringList names;
    for (const NamedPage& p : kPages)
        names << QLatin1String(p.name);
    return names;
}

Template Template::parse(const QString& text, const QStringList& sources) { return Parser(sources).run(text); }

// Prefers the body written for this width, then the first one for any width, then simply the
// first, so a template with just a "genis" body still prints on a narrow page. A width of exactly
// NarrowWidthMm counts as narrow. Null means there are no bodies; otherwise the pointer refers
// into bodies and lasts no longer than they do.
const Body* Template::bodyFor(double pageWidthMm) const
{
    const Body::Width wanted = pageWidthMm <= NarrowWidthMm ? Body::Width::Narrow : Body::Width::Wide;
    const Body* any = nullptr;
    for (const Body& b : bodies) {
        if (b.width == wanted)
            return &b;
        if (b.width == Body::Width::Any && !any)
            any = &b;
    }
    if (any)
        return any;
    return bodies.isEmpty() ? nullptr : &bodies.first();
}

// Parses to a single body with one band holding a line break, because the text after the final
// "\n" counts as an empty line.
QString Template::emptyText()
{
    return QStringLiteral("@sayfa A4 dikey\n@kenar 10\n@yazi Arial 10\n@govde\n");
}

}  // namespace velora::report
