#pragma once
// What the call notice's commands do in this program: a new order card for
// the caller, the customer card for editing or for a new customer with the
// calling number.

#include "calls/MsgFrm.h"

#include <QPointer>

namespace velora::data {
class TFrm_DataModule;
}

namespace velora::calls {
class CagriKaydi;
}

namespace velora::app {

class CagriIslemleri : public calls::CallActions {
public:
    CagriIslemleri(data::TFrm_DataModule& dm, QWidget* mainWindow, calls::CagriKaydi* log = nullptr);
    bool isOrderCardOpen() const override;
    qint64 openNewOrder(const QString& line, const QString& number, int customerId) override;
    bool hasLastOrder(int customerId) override;
    qint64 openRepeatOrder(const QString& line, const QString& number, int customerId) override;
    bool isCustomerCardOpen() const override;
    void editCustomer(int customerId) override;
    int addCustomerFromCall(const QString& number) override;

private:
    data::TFrm_DataModule& dm_;
    QPointer<QWidget> main_;
    QPointer<calls::CagriKaydi> log_;
};

}  // namespace velora::app
