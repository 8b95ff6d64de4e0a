#pragma once
// A folder on a file system of a few kilobytes (a tmpfs mounted for the
// test), where a write meets a full disk as it would on a full drive.
// Mounting needs root and a system that allows it; error() says why not, and
// the test then skips the case.

#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace velora::test {

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        if (::mount("tmpfs", dir_.path().toLocal8Bit().constData(), "tmpfs", 0, options.constData()) == 0)
            mounted_ = true;
        else
            error_ = QStringLiteral("cannot mount a small tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(dir_.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    QString path() const { return dir_.path(); }
    QString error() const { return error_; }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString error_;
};

}  // namespace velora::test
