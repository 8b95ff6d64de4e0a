#pragma once
// Line parsers of the caller-ID sources. They take raw bytes as they arrive
// (a line may be split across reads), never trust them (oversized lines and
// fields are cut, bytes that are not text and invisible characters are
// ignored) and report calls only for complete, well-formed input.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace velora::callerid {

struct Call {
    // Longer values are not a caller-ID report: such input gives no call.
    static constexpr int MaxNumberLength = 40;
    static constexpr int MaxLineLength = 10;
    // Longer names and texts are cut to this many characters.
    static constexpr int MaxTextLength = 200;
    bool isPlausible() const { return number.size() <= MaxNumberLength && line.size() <= MaxLineLength; }

    QString line;    // device line, "1" when the source serves one line
    QString number;  // as received (may be empty: private or unknown)
    QString date;    // as received
    QString time;
    QString name;
    QString other;   // the source's other text (NCID: MESG)
};

// Splits a byte stream into text lines (CR LF or LF), keeping a partial line
// for the next read. Memory stays bounded however long a line grows: a line
// keeps its first maxLineLength bytes and, when a field separator is given,
// each field between separators its first maxFieldLength bytes; the bytes
// over a limit are skipped, the separators and the line end still count.
// Each line comes out as text without control, format (bidirectional,
// zero-width) or other invisible characters; a tab becomes a blank.
class LineSplitter {
public:
    explicit LineSplitter(int maxLineLength = 1024, char fieldSeparator = '\0', int maxFieldLength = 0)
        : max_(maxLineLength)
        , separator_(fieldSeparator)
        , maxField_(maxFieldLength)
    {
    }
    QVector<QString> feed(const QByteArray& bytes);
    void clear();

private:
    QByteArray partial_;
    int fieldBytes_ = 0;
    int max_;
    char separator_;
    int maxField_;
};

// NCID client protocol: the greeting gives the server's name and version;
// "CID:" lines are calls; history ("CIDLOG:") and every other line type are
// ignored.
class NcidParser {
public:
    struct Result {
        QVector<Call> calls;
        bool greeting = false;  // a "200 ..." line was read
        QVector<QString> lines;  // every non-blank line read, as cleaned text
    };
    Result feed(const QByteArray& bytes);
    QString serverModel() const { return model_; }  // from the greeting, e.g. "ncidd (NCID) 1.14"
    void reset();

    // Fields of a "*LABEL*value*LABEL*value*" text by label (upper case).
    static QHash<QString, QString> fields(const QString& text);

    // A field value is cut at this many bytes; a cut number or line name
    // stays longer than a plausible one, so it never passes as one.
    static constexpr int MaxFieldBytes = 256;
    static_assert(MaxFieldBytes > Call::MaxNumberLength && MaxFieldBytes > Call::MaxLineLength);

private:
    LineSplitter splitter_ {1024, '*', MaxFieldBytes};
    QString model_;
};

// Caller-ID modem: "KEY = value" lines between rings; a block with a number
// is one call on line "1". The block ends at RING, at a blank line after
// its fields, or when flush() is called (the source calls it shortly after
// the last field line).
class ModemParser {
public:
    // Every non-blank line read goes also into `lines` when given.
    QVector<Call> feed(const QByteArray& bytes, QVector<QString>* lines = nullptr);
    QVector<Call> flush();
    bool hasPendingFields() const { return !block_.isEmpty(); }
    // Lines that are not part of a caller-ID block (modem answers: OK,
    // ERROR, identification texts), in arrival order, for the source.
    QVector<QString> takeOtherLines();
    void reset();

private:
    QVector<Call> endBlock();

    LineSplitter splitter_;
    QHash<QString, QString> block_;
    QVector<QString> other_;
};

}  // namespace velora::callerid
