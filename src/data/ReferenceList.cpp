/*
 * Shows a reference list and lets one row at a time be added, changed or deleted. The list window
 * displays the list dataset, while adding and editing go through a second one, the record dataset:
 * it is put on the wanted row first, then the record window opens modally on that row. The record
 * window saves through Tr_Tanim and names the list as the dataset to refresh. Each of the two
 * windows closes its own dataset when it is destroyed.
 */
#include "data/ReferenceList.h"

#include "data/Bolge_Kayit.h"
#include "data/Personel_Kayit.h"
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

using grid::makeColumn;
using ui::Messages;

bool confirmDeletion(QWidget* parent, const dataset::Dataset& list)
{
    if (list.isEmpty()) {
        Messages::warning(parent, QStringLiteral("Silinecek kayıt bulunamadı !"));
        return false;
    }
    return Messages::confirm(parent, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
}

// ---------------------------------------------------------------- list window

namespace {

QList<grid::GridColumn> columns(ReferenceListWindow::List which)
{
    if (which == ReferenceListWindow::Personel)
        return {makeColumn(QStringLiteral("PERSONEL"), QStringLiteral("Adı/Soyadı"), 220),
                makeColumn(QStringLiteral("GSM"), QStringLiteral("Gsm No"), 140),
                makeColumn(QStringLiteral("EMAIL"), QStringLiteral("E-Posta"), 220),
                makeColumn(QStringLiteral("ID"), QStringLiteral("ID"), 60, false)};
    // The field holds a number; the codes 1 to 6 give it a display text, so 3 is shown as "Fiyat
    // 3".
    grid::GridColumn level = makeColumn(QStringLiteral("FIYAT_KADEMESI"), QStringLiteral("Bölge Fiyat Kademesi"), 150);
    for (int i = 1; i <= 6; ++i)
        level.codes.insert(i, {QStringLiteral("Fiyat %1").arg(i), {}});
    return {makeColumn(QStringLiteral("BOLGE"), QStringLiteral("Bölge Tanımı"), 220),
            makeColumn(QStringLiteral("PERSONEL"), QStringLiteral("Bölge Sorumlusu"), 200), level,
            makeColumn(QStringLiteral("ID"), QStringLiteral("ID"), 60, false)};
}

}  // namespace

ReferenceListWindow::ReferenceListWindow(TFrm_DataModule& dm, List which, QWidget* parent)
    : QDialog(parent, ui::CommandWindow | Qt::WindowCloseButtonHint)
    , dm_(dm)
    , which_(which)
    , list_(which == Personel ? dm.Tbl_Personel_Liste : dm.Tbl_Bolge_Liste)
    , record_(which == Personel ? dm.Tbl_Personel_Kayit : dm.Tbl_Bolge_Kayit)
    , grid_(new grid::DataGrid(this))
{
    setObjectName(which == Personel ? QStringLiteral("Frm_Personel_Tanim") : QStringLiteral("Frm_Bolge_Tanim"));
    setWindowTitle(which == Personel ? QStringLiteral("Personel Listesi") : QStringLiteral("Bölge Listesi"));
    setModal(true);

    list_->open();
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setSourceModel(new dataset::DatasetModel(list_, grid_));
    grid_->setColumns(columns(which));
    // Sorted by the name only; these short lists have no filter row.
    grid_->setSortingEnabled(true);
    grid_->setSortableFields({which == Personel ? QStringLiteral("PERSONEL") : QStringLiteral("BOLGE")});
    grid_->setFilterRowVisible(false);
    // Ties the dataset's current row to the one chosen in the grid; duzenle() and kayitSil() act
    // on that current row.
    ui::linkCurrentRow(grid_, list_);

    auto* ekle = ui::commandButton(QStringLiteral("Kayıt Ekle"), this, [this] { kayitEkle(); });
    auto* duzenle = ui::commandButton(QStringLiteral("Düzenle"), this, [this] { this->duzenle(); });
    auto* sil = ui::commandButton(QStringLiteral("Kayıt Sil"), this, [this] { kayitSil(); });
    auto* kapat = ui::commandButton(QStringLiteral("Kapat"), this, [this] { accept(); });
    auto* box = new QVBoxLayout(this);
    box->addWidget(grid_);
    box->addLayout(ui::buttonRow({ekle, duzenle, sil}, {kapat}));
    setFixedSize(640, 420);
}

ReferenceListWindow::~ReferenceListWindow() { list_->close(); }

// The row exists before the user has typed anything. If one of the steps fails, attempt() returns
// false and no record window opens.
void ReferenceListWindow::kayitEkle()
{
    if (!Messages::attempt(this, [&] {
            record_->open();
            record_->last();
            record_->append();
            record_->post();  // written empty at once; the record window's "İ&ptal" removes it
        }))
        return;
    showRecord();
}

// The list and the record dataset each have their own current row, so the row chosen in the list
// is looked up again by its ID in the record dataset before the window opens.
void ReferenceListWindow::duzenle()
{
    bool found = false;
    if (!Messages::attempt(this, [&] {
            record_->open();
            // On an empty list or without a current row the id stays null, and found stays false.
            const QVariant id = list_->currentRow() >= 0 ? list_->value(QStringLiteral("ID")) : QVariant();
            // A row no longer there (deleted meanwhile) is not edited in its stead.
            found = !id.isNull() && record_->locate(QStringLiteral("ID"), id);
            if (found)
                record_->edit();
        })
        || !found)
        return;
    showRecord();
}

// Works on the list dataset directly and in IBTransaction; the record dataset and Tr_Tanim take no
// part in a deletion.
void ReferenceListWindow::kayitSil()
{
    if (confirmDeletion(this, *list_))
        Messages::attempt(this, [&] { dataset::deleteCurrent(dm_.IBTransaction, *list_); });
}

// Precondition: record_ is open and stands on the row to edit. The record windows receive the data
// module only, no ID, so they cannot find the row themselves.
void ReferenceListWindow::showRecord()
{
    if (which_ == Personel)
        ui::execModal<TFrm_Personel_Kayit>(dm_, this);
    else
        ui::execModal<TFrm_Bolge_Kayit>(dm_, this);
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
    // When the list window leads here the dataset is open already and stands on its row; a record
    // window made on its own has it opened here.
    record_->open();
    body()->addLayout(form_);
    saving().saves(dm.Tr_Tanim, {record_}, {list});
}

// Closed with each record window, so the next kayitEkle() or duzenle() opens the dataset anew.
ReferenceRecordWindow::~ReferenceRecordWindow() { record_->close(); }

}  // namespace velora::data
