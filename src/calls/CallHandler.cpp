#include "calls/CallHandler.h"

#include "calls/MsgFrm.h"
#include "data/datamodul.h"
#include "platform/callerid/CallerIdControl.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QWidget>

namespace velora::calls {

CallHandler::CallHandler(data::TFrm_DataModule& dm, QWidget* mainWindow, QObject* parent)
    : QObject(parent)
    , dm_(dm)
    , mainWindow_(mainWindow)
{
}

TMsgForm* CallHandler::lastNotice() const { return lastNotice_; }

void CallHandler::attach(callerid::CallerIdControl* control)
{
    connect(control, &callerid::CallerIdControl::OnCallerID, this,
            [this](callerid::CallerIdControl*, const QString&, const QString& line, const QString& number,
                   const QString&, const QString&) { onCallerID(line, number); });
}

Caller CallHandler::lookup(const QString& phoneNumber)
{
    Caller c;
    const QString tno = phoneNumber.trimmed();
    if (tno.isEmpty())
        return c;
    // Compared for equality: a "%" or "_" in a received number is only text.
    dataset::Dataset& tmp = *dm_.Tbl_Tmp;
    tmp.close();
    tmp.setSelectSql(QStringLiteral(
        "select * from CARI where TELEFON_1 = :tno or TELEFON_2 = :tno\n"
        " or TELEFON_3 = :tno or TELEFON_4 = :tno or TELEFON_5 = :tno or TELEFON_6 = :tno"));
    tmp.setParam(QStringLiteral("tno"), tno);
    tmp.setFetchChunk(1);
    tmp.open();
    const int id = tmp.rowCount() > 0 ? tmp.value(QStringLiteral("ID")).toInt() : 0;
    if (id > 0) {
        c.id = QString::number(id);
        c.code = tmp.value(QStringLiteral("CARI_KODU")).toString();
        c.name = tmp.value(QStringLiteral("CARI_ADI")).toString();
        c.address = tmp.value(QStringLiteral("ACIK_ADRES")).toString();
    }
    tmp.close();
    tmp.setFetchChunk(200);
    return c;
}

void CallHandler::onCallerID(const QString& line, const QString& phoneNumber)
{
    lastLine_ = line;
    lastNumber_ = phoneNumber;
    if (phoneNumber.trimmed().isEmpty())
        return;
    Caller c;
    if (!ui::Messages::attempt(mainWindow_, [&] { c = lookup(phoneNumber); }))
        return;
    lastNotice_ = ShowCallPopup(line, phoneNumber, c.id, c.code, c.name, c.address);
    if (mainWindow_) {
        if (mainWindow_->isMinimized())
            mainWindow_->showNormal();
        if (QApplication::applicationState() != Qt::ApplicationActive)
            mainWindow_->raise();
    }
}

QString CallHandler::statusText(const std::function<QString(const QString&)>& command)
{
    const QString model = command(QStringLiteral("devicemodel"));
    const QString serial = command(QStringLiteral("serial"));
    if (!model.isEmpty())
        return model + QStringLiteral("  Cihaz Bağlı.  Cihaz Seri No : ") + serial;
    return QStringLiteral("  Cihaz bağlantısı bekleniyor...");
}

}  // namespace velora::calls
