#include "app/TanimPenceresi.h"

#include "platform/dataset/Saving.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>

namespace velora::app {

using ui::Messages;

void TanimPenceresi::kapat()
{
    if (!mayClose())
        return;
    if (isEditing()) {
        if (Messages::question(this, QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                               QStringLiteral("Onay"))) {
            kaydet();
            if (isEditing())
                return;  // refused: the editor stays open
        } else {
            vazgec();
        }
    }
    try {
        dataset::reread({&listDataset()});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
    }
    closing_ = true;
    accept();
}

void TanimPenceresi::closeEvent(QCloseEvent* event)
{
    if (closing_)
        event->accept();
    else
        event->ignore();
}

}  // namespace velora::app
