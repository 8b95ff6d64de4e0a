#pragma once
// Many small values (texts as UTF-8 with their length, or raw bytes) kept one
// after another in blocks of 4 MB, each found by the offset add() gave. A
// filled block is never moved: the store grows without the copies (and the
// doubled memory for a moment) of one buffer growing to hundreds of MB.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

namespace velora::sheet {

class TextStore {
public:
    static constexpr qsizetype Block = qsizetype(4) << 20;

    // Keeps n bytes (at most Block), giving their offset.
    quint64 addRaw(const char* data, qsizetype n)
    {
        Q_ASSERT(n <= Block);
        if (blocks_.empty() || used_ + n > Block) {
            // Left uninitialised: its pages take memory as they are written.
            blocks_.emplace_back(new char[Block]);
            used_ = 0;
        }
        const quint64 at = quint64(blocks_.size() - 1) * quint64(Block) + quint64(used_);
        std::memcpy(blocks_.back().get() + used_, data, size_t(n));
        used_ += n;
        return at;
    }
    const char* raw(quint64 at) const { return blocks_[size_t(at / quint64(Block))].get() + at % quint64(Block); }

    // A text of up to about a million characters.
    quint64 add(QStringView text)
    {
        const QByteArray utf8 = text.toUtf8();
        const quint32 length = qToLittleEndian(quint32(utf8.size()));
        QByteArray value(sizeof length + utf8.size(), Qt::Uninitialized);
        std::memcpy(value.data(), &length, sizeof length);
        std::memcpy(value.data() + sizeof length, utf8.constData(), size_t(utf8.size()));
        return addRaw(value.constData(), value.size());
    }
    QString text(quint64 at) const
    {
        const char* p = raw(at);
        quint32 length;
        std::memcpy(&length, p, sizeof length);
        return QString::fromUtf8(p + sizeof length, qsizetype(qFromLittleEndian(length)));
    }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    qsizetype used_ = 0;  // of the last block
};

}  // namespace velora::sheet
