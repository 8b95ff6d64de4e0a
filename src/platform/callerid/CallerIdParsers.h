#pragma once
// Line parsers of the caller-ID sources. They take raw bytes as they arrive
// (a line may be split across reads), never trust them (oversized lines are
// dropped, bytes that are not text are ignored) and report calls only for
// complete, well-formed input.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace velora::callerid {

struct Call {
    // Longer values are not a caller-ID report: such input gives no call.
    static constexpr int MaxNumberLength = 40;
    static constexpr int MaxLineLength = 10;
    bool isPlausible() const { return number.size() <= MaxNumberLength && line.size() <= MaxLineLength; }

    QString line;    // device line, "1" when the source serves one line
    QString number;  // as received (may be empty: private or unknown)
    QString date;    // as received
    QString time;
    QString name;
    QString other;   // the source's other text (NCID: MESG)
};

// Splits a byte stream into text lines (CR LF or LF), keeping a partial line
// for the next read. A line longer than the limit is dropped whole, up to its
// end.
class LineSplitter {
public:
    explicit LineSplitter(int maxLineLength = 1024)
        : max_(maxLineLength)
    {
    }
    QVector<QString> feed(const QByteArray& bytes);
    void clear();

private:
    QByteArray partial_;
    bool skipping_ = false;
    int max_;
};

// NCID client protocol: the greeting gives the server's name and version;
// "CID:" lines are calls; history ("CIDLOG:") and every other line type are
// ignored.
class NcidParser {
public:
    struct Result {
        QVector<Call> calls;
        bool greeting = false;  // a "200 ..." line was read
    };
    Result feed(const QByteArray& bytes);
    QString serverModel() const { return model_; }  // from the greeting, e.g. "ncidd (NCID) 1.14"
    void reset();

    // Fields of a "*LABEL*value*LABEL*value*" text by label (upper case).
    static QHash<QString, QString> fields(const QString& text);

private:
    LineSplitter splitter_;
    QString model_;
};

// Caller-ID modem: "KEY = value" lines between rings; a block with a number
// is one call on line "1". The block ends at RING, at a blank line after
// its fields, or when flush() is called (the source calls it shortly after
// the last field line).
class ModemParser {
public:
    QVector<Call> feed(const QByteArray& bytes);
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
