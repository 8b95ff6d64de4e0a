#include "data/ReferenceList.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/GridLink.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::data {

using ui::Messages;

namespace {

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(caption);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---------------------------------------------------------------- list window

grid::GridColumn ReferenceListWindow::column(const QString& field, const QString& caption, int width, bool visible)
{
    grid::GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.visible = visible;
    return c;
}

ReferenceListWindow::ReferenceListWindow(TFrm_DataModule& dm, dataset::Dataset* list, dataset::Dataset* record,
                                         const QString& title, const QList<grid::GridColumn>& columns,
                                         RecordWindow recordWindow, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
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

    auto* ekle = button(QStringLiteral("Kayıt Ekle"), this);
    auto* duzenle = button(QStringLiteral("Düzenle"), this);
    auto* sil = button(QStringLiteral("Kayıt Sil"), this);
    auto* kapat = button(QStringLiteral("Kapat"), this);
    connect(ekle, &QPushButton::clicked, this, &ReferenceListWindow::kayitEkle);
    connect(duzenle, &QPushButton::clicked, this, &ReferenceListWindow::duzenle);
    connect(sil, &QPushButton::clicked, this, &ReferenceListWindow::kayitSil);
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ekle, duzenle, sil})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(kapat);
    auto* box = new QVBoxLayout(this);
    box->addWidget(grid_);
    box->addLayout(buttons);
    setFixedSize(640, 420);
}

ReferenceListWindow::~ReferenceListWindow() { list_->close(); }

void ReferenceListWindow::kayitEkle()
{
    try {
        record_->open();
        record_->last();
        record_->append();
        record_->post();  // written empty at once; the record window's "İ&ptal" removes it
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    recordWindow_(this);
}

void ReferenceListWindow::duzenle()
{
    try {
        record_->open();
        const QVariant id = list_->currentRow() >= 0 ? list_->value(QStringLiteral("ID")) : QVariant();
        // A row no longer there (deleted meanwhile) is not edited in its stead.
        if (id.isNull() || !record_->locate(QStringLiteral("ID"), id))
            return;
        record_->edit();
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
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
    try {
        dataset::deleteCurrent(dm_.IBTransaction, *list_);
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
    }
}

// -------------------------------------------------------------- record window

ReferenceRecordWindow::ReferenceRecordWindow(TFrm_DataModule& dm, dataset::Dataset* record, dataset::Dataset* list,
                                             const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , dm_(dm)
    , record_(record)
    , list_(list)
    , form_(new QFormLayout)
{
    setWindowTitle(title);
    setModal(true);
    record_->open();
}

ReferenceRecordWindow::~ReferenceRecordWindow() { record_->close(); }

void ReferenceRecordWindow::finish()
{
    auto* tamam = button(QStringLiteral("&Tamam"), this);
    auto* iptal = button(QStringLiteral("İ&ptal"), this);
    connect(tamam, &QPushButton::clicked, this, &ReferenceRecordWindow::tamam);
    connect(iptal, &QPushButton::clicked, this, &ReferenceRecordWindow::iptal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tamam);
    buttons->addWidget(iptal);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form_);
    box->addLayout(buttons);
    box->setSizeConstraint(QLayout::SetFixedSize);
    ui::installEnterAsTab(this);
}

void ReferenceRecordWindow::tamam()
{
    try {
        dataset::save(dm_.Tr_Tanim, {record_}, {list_});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    accept();
}

void ReferenceRecordWindow::iptal()
{
    try {
        dataset::cancel(dm_.Tr_Tanim, {record_});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    QDialog::reject();
}

void ReferenceRecordWindow::reject() { iptal(); }

}  // namespace velora::data
