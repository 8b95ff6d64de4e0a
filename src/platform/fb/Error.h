#pragma once
// The one exception type of the Firebird access: the engine's own message
// text with its error codes, the questions asked of them (conflict, lost
// connection, damage), and the handler told whenever a connection is lost.

#include <QString>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace velora::fb {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, long gdsCode = 0, int sqlCode = 0, QVector<long> codes = {});
    QString message() const { return message_; }
    // Primary Firebird error code (isc_*), 0 when the error is our own.
    long gdsCode() const { return gdsCode_; }
    int sqlCode() const { return sqlCode_; }
    // Whether the code appears anywhere in the engine's status (the cause of
    // an I/O error, for one, follows the primary code).
    bool hasCode(long code) const { return gdsCode_ == code || codes_.contains(code); }
    // Another transaction holds the row (update conflict, lock conflict, deadlock).
    bool isConflict() const;
    // The connection to the database is gone (the server stopped or cannot be
    // reached, the database was shut down): Attachment::reconnect() mends it.
    bool isConnectionLost() const;
    // The connection went for a reason the network gives (the server stopped
    // or cannot be reached), not because the database was closed.
    bool isNetworkLost() const;
    // The engine found the database file damaged (a page of the wrong kind,
    // a broken record, a file shorter than its pages say).
    bool isDamage() const;
    // Further text for the detail of the message shown to the user (the
    // engine's own text goes there for engine errors).
    QString detail() const { return detail_; }
    Error& withDetail(const QString& detail)
    {
        detail_ = detail;
        return *this;
    }

private:
    bool hasAnyCode(std::initializer_list<long> codes) const;

    QString message_;
    QString detail_;
    long gdsCode_;
    int sqlCode_;
    QVector<long> codes_;
};

// Called whenever an engine call fails because the connection is gone, on
// the thread of that call; the program starts reconnecting from it.
void setConnectionLostHandler(std::function<void()> handler);

}  // namespace velora::fb
