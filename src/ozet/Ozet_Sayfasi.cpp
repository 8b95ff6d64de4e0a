/*
 * Puts a day and a period above two tabs and puts off reading their contents until they are
 * needed. yenile reads the figures and draws the plots, then fills the list only if its tab is in
 * front; otherwise it marks the list unread and sekmeDegisti fills it when the tab is opened.
 * okundu_ and listeOkundu_ carry this state between the calls.
 */
#include "ozet/Ozet_Sayfasi.h"

#include "data/datamodul.h"
#include "ozet/Arama_Listesi.h"
#include "ozet/OzetVerisi.h"
#include "ozet/Ozet_Grafikleri.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velora::ozet {

Ozet_Sayfasi::Ozet_Sayfasi(data::TFrm_DataModule& dm, const QString& settingsDir, const QString& kullanici,
                           QWidget* parent)
    : QWidget(parent)
    , dm_(dm)
    , gunEdit_(new QDateEdit(QDate::currentDate(), this))
    , donemSecimi_(new QComboBox(this))
    , sekmeler_(new QTabWidget(this))
    , grafikler_(new Ozet_Grafikleri)
    , arama_(new Arama_Listesi(dm, settingsDir, kullanici))
{
    setObjectName(QStringLiteral("Ozet_Sayfasi"));
    gunEdit_->setObjectName(QStringLiteral("Gun"));
    gunEdit_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    gunEdit_->setCalendarPopup(true);
    donemSecimi_->setObjectName(QStringLiteral("Donem"));
    for (int gunler : donemGunleri())
        donemSecimi_->addItem(QStringLiteral("Son %1 Gün").arg(gunler), gunler);
    donemSecimi_->setCurrentIndex(1);  // 30 days
    auto* yenile = new QPushButton(QStringLiteral("Yenile"), this);
    yenile->setObjectName(QStringLiteral("Yenile"));
    connect(yenile, &QPushButton::clicked, this, &Ozet_Sayfasi::yenile);

    auto* ust = new QHBoxLayout;
    ust->addWidget(new QLabel(QStringLiteral("Gün :"), this));
    ust->addWidget(gunEdit_);
    ust->addSpacing(12);
    ust->addWidget(new QLabel(QStringLiteral("Dönem :"), this));
    ust->addWidget(donemSecimi_);
    ust->addWidget(yenile);
    ust->addStretch(1);

    auto* kaydirma = new QScrollArea;
    kaydirma->setObjectName(QStringLiteral("Grafikler"));
    kaydirma->setWidgetResizable(true);
    kaydirma->setWidget(grafikler_);
    sekmeler_->setObjectName(QStringLiteral("Ozet_Sekmeleri"));
    // The tabs must be added in the order of Sekme, whose values are compared with the tab index.
    sekmeler_->addTab(kaydirma, QStringLiteral("Grafikler"));
    sekmeler_->addTab(arama_, QStringLiteral("Arama Listesi"));
    connect(sekmeler_, &QTabWidget::currentChanged, this, &Ozet_Sayfasi::sekmeDegisti);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addLayout(ust);
    box->addWidget(sekmeler_, 1);
}

grid::DataGrid* Ozet_Sayfasi::grid() const { return arama_->grid(); }

QWidget* Ozet_Sayfasi::aramaSekmesi() const { return arama_; }

QDate Ozet_Sayfasi::gun() const { return gunEdit_->date(); }

// The plots already drawn stay as they are until yenile runs.
void Ozet_Sayfasi::setGun(const QDate& gun)
{
    gunEdit_->setDate(gun);
    arama_->setGun(gun);
}

// Both ends count, so a choice of 30 goes back 29 days: 30 June gives 1 to 30 June. With nothing
// selected the data reads as 0 and the period is the day alone.
Donem Ozet_Sayfasi::donem() const
{
    const int gunler = donemSecimi_->currentData().toInt();
    return {gun().addDays(-(std::max(1, gunler) - 1)), gun()};
}

void Ozet_Sayfasi::showPage()
{
    if (!okundu_)
        yenile();
}

void Ozet_Sayfasi::yenile()
{
    // Set before the read, so after a failed one showPage does not try again; that takes another
    // call of yenile.
    okundu_ = true;
    arama_->setGun(gun());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui::Messages::attempt(this, [this] {
        fb::Transaction tr(dm_.Database, fb::Transaction::Mode::ReadOnly);
        // The figures are read in full before ciz starts, so a read that throws leaves the earlier
        // plots standing.
        grafikler_->ciz(ozetOku(tr, gun(), donem()));
    });
    QApplication::restoreOverrideCursor();
    if (sekmeler_->currentIndex() == AramaListesi) {
        listeOkundu_ = true;
        arama_->listele();
    } else {
        // Makes sekmeDegisti read the list at the next opening of its tab, and keeps listeyiYenile
        // idle until then.
        listeOkundu_ = false;
    }
}

void Ozet_Sayfasi::listeyiYenile()
{
    if (listeOkundu_)
        arama_->listele();
}

void Ozet_Sayfasi::sekmeDegisti(int index)
{
    if (index == AramaListesi && !listeOkundu_) {
        listeOkundu_ = true;
        arama_->listele();
    }
}

}  // namespace velora::ozet
