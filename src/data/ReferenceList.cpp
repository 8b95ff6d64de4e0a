#include "data/ReferenceList.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/GridLink.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::data {

using ui::Messages;

// ---------------------------------------------------------------- list window

ReferenceListWindow::ReferenceListWindow(TFrm_DataModule& dm, dataset::Dataset* list, dataset::Dataset* record,
                                         const QString& title, const QList<grid::GridColumn>& columns,
                                         RecordWindow recordWindow, QWidget* parent)
    : QDialog(parent, ui::CommandWindow | Qt::WindowCloseButtonHint)
    , dm_(dm)
    , list_(list)
    , record_(record)
    , recordWindow_(std::move(recordWindow))
    , grid_(new grid::DataGrid(this))
{
    setWindowTitle(title);
    setModal(true);

    list_->open();
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setSourceModel(new dataset::DatasetModel(list_, grid_));
    grid_->setColumns(columns);
    ui::linkCurrentRow(grid_, list_);

    auto* ekle = ui::commandButton(QStringLiteral("Kayıt Ekle"), this);
    auto* duzenle = ui::commandButton(QStringLiteral("Düzenle"), this);
    auto* sil = ui::commandButton(QStringLiteral("Kayıt Sil"), this);
    auto* kapat = ui::commandButton(QStringLiteral("Kapat"), this);
    connect(ekle, &QPushButton::clicked, this, &ReferenceListWindow::kayitEkle);
    connect(duzenle, &QPushButton::clicked, this, &ReferenceListWindow::duzenle);
    connect(sil, &QPushButton::clicked, this, &ReferenceListWindow::kayitSil);
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    auto* box = new QVBoxLayout(this);
    box->addWidget(grid_);
    box->addLayout(ui::buttonRow({ekle, duzenle, sil}, {kapat}));
    setFixedSize(640, 420);
}

ReferenceListWindow::~ReferenceListWindow() { list_->close(); }

void ReferenceListWindow::kayitEkle()
{
    if (!Messages::attempt(this, [&] {
            record_->open();
            record_->last();
            record_->append();
            record_->post();  // written empty at once; the record window's "İ&ptal" removes it
        }))
        return;
    recordWindow_(this);
}

void ReferenceListWindow::duzenle()
{
    bool found = false;
    if (!Messages::attempt(this, [&] {
            record_->open();
            const QVariant id = list_->currentRow() >= 0 ? list_->value(QStringLiteral("ID")) : QVariant();
            // A row no longer there (deleted meanwhile) is not edited in its stead.
            found = !id.isNull() && record_->locate(QStringLiteral("ID"), id);
            if (found)
                record_->edit();
        })
        || !found)
        return;
    recordWindow_(this);
}

void ReferenceListWindow::kayitSil()
{
    if (list_->isEmpty()) {
        Messages::warning(this, QStringLiteral("Silinecek kayıt bulunamadı !"));
        return;
    }
    if (!Messages::confirm(this, QStringLiteral("Seçili kaydı silmek istiyor musunuz?")))
        return;
    Messages::attempt(this, [&] { dataset::deleteCurrent(dm_.IBTransaction, *list_); });
}

// -------------------------------------------------------------- record window

ReferenceRecordWindow::ReferenceRecordWindow(TFrm_DataModule& dm, dataset::Dataset* record, dataset::Dataset* list,
                                             const QString& title, QWidget* parent)
    : EditWindow(title, parent)
    , dm_(dm)
    , record_(record)
    , form_(new QFormLayout)
    , link_(new ui::FieldLink(record, this))
{
    setCaptions(QStringLiteral("&Tamam"), QStringLiteral("İ&ptal"));
    record_->open();
    body()->addLayout(form_);
    saving().saves(dm.Tr_Tanim, {record_}, {list});
}

ReferenceRecordWindow::~ReferenceRecordWindow() { record_->close(); }

}  // namespace velora::data
