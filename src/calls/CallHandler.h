#pragma once
// What the program does with an incoming call: remember it, look the number
// up among the customers' six telephone numbers, show the call notice and
// bring the program to the front. Also the text of the device status line.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::callerid {
class CallerIdControl;
}

namespace velora::calls {

class TMsgForm;

struct Caller {
    QString id = QStringLiteral("-1");  // CARI.ID as text, "-1" when unknown
    QString code;
    QString name;
    QString address;
};

class CallHandler : public QObject {
    Q_OBJECT
public:
    CallHandler(data::TFrm_DataModule& dm, QWidget* mainWindow, QObject* parent = nullptr);

    // Subscribes to the control's calls.
    void attach(callerid::CallerIdControl* control);
    void onCallerID(const QString& line, const QString& phoneNumber);

    // The customer whose stored telephone text equals the trimmed number
    // exactly (the first row the database returns).
    Caller lookup(const QString& phoneNumber);

    QString lastLine() const { return lastLine_; }
    QString lastNumber() const { return lastNumber_; }
    TMsgForm* lastNotice() const;

    // The device status line from the control's text commands
    // ("devicemodel", "serial").
    static QString statusText(const std::function<QString(const QString&)>& command);

private:
    data::TFrm_DataModule& dm_;
    QPointer<QWidget> mainWindow_;
    QString lastLine_;
    QString lastNumber_;
    QPointer<TMsgForm> lastNotice_;
};

}  // namespace velora::calls
