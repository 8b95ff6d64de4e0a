/*
 * Collects the cash page's filters and turns them into SQL. The panel's editors store their values
 * in the shared record under its field names, while the ticked movement types stay in the
 * drop-down and reach the query as a comma-separated text. From both, kasaSorgusu builds one list
 * of conditions and one parameter map and uses them for three statements: the carry-over, the sums
 * of the period and the rows. Filter values are bound as parameters; the type codes are written
 * into the text after being parsed as numbers.
 */
#include "cash/Kasa_Sorgu.h"

#include "data/KasaKodlari.h"
#include "data/Sorgu_Kasa.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/LookupCombo.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace velora::cash {

// The cash codes and the cash-row writer, shared with the customer accounts.
using namespace data;
using namespace data::sorgu;

namespace {

// A QVariant can be valid and still hold a null of its type, hence both tests.
bool isSet(const QVariant& v) { return v.isValid() && !v.isNull(); }

using ClearableLine = ui::ClearableLineEdit;

// The direction filter: "Gelir", "Gider" or "Tümü" (no condition).
class YonCombo : public QComboBox {
public:
    // The item data is what goes into the record: a direction code, or an empty value for "Tümü",
    // which therefore adds no condition. The box starts with nothing selected.
    explicit YonCombo(QWidget* parent)
        : QComboBox(parent)
    {
        addItem(QStringLiteral("Gelir"), int(Gelir));
        addItem(QStringLiteral("Gider"), int(Gider));
        addItem(QStringLiteral("Tümü"), QVariant());
        setCurrentIndex(-1);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // setCurrentIndex does not emit activated, which Qt reserves for choices by the user. It
        // is emitted by hand so that the panel's handler runs and stores an empty value for -1.
        if (event->key() == Qt::Key_Delete) {
            setCurrentIndex(-1);
            emit activated(-1);
            return;
        }
        QComboBox::keyPressEvent(event);
    }
};

}  // namespace

QString likePattern(const QString& typed) { return ui::likePattern(typed); }

QString tipListesi(const QList<int>& checked)
{
    // The leading space doubles as the "still empty" mark for the comma: codes 1, 3 and 5 give "
    // 1,3,5", and no codes give " ".
    QString list = QStringLiteral(" ");
    for (int code : checked) {
        if (list != QLatin1String(" "))
            list += u',';
        list += QString::number(code);
    }
    return list;
}

KasaSorgusu kasaSorgusu(const data::Sorgu_Kasa& record, const QString& tipler, bool withTotals)
{
    KasaSorgusu q;
    QStringList conditions;
    auto like = [&](const QString& field, const char* column, const char* param, int length) {
        const QString typed = record.value(field).toString();
        // An empty field adds neither condition nor parameter. A field of 50 characters gets a
        // cast length of 2 * 50 + 2 = 102: each character may need an escape before it, and the
        // pattern has a "%" at both ends.
        if (typed.isEmpty())
            return;
        // Room for every character escaped, and the two "%".
        conditions << QStringLiteral("and upper(%1) LIKE CAST(:%2 AS VARCHAR(%3)) ESCAPE '\\' ")
                          .arg(QLatin1String(column), QLatin1String(param))
                          .arg(2 * length + 2);
        q.params.insert(QString::fromLatin1(param), likePattern(typed));
    };
    auto equals = [&](const QString& field, const char* column, const char* param) {
        const QVariant v = record.value(field);
        // The test is for null, not for zero: a stored 0 is a real filter value and does produce a
        // condition.
        if (!isSet(v))
            return;
        conditions << QStringLiteral("and %1 = :%2 ").arg(QLatin1String(column), QLatin1String(param));
        q.params.insert(QString::fromLatin1(param), v.toInt());
    };

    like(EVRAK_NO, "kasa.evrak_no", "EVRAK_NO", 50);
    const bool byCustomer = !record.value(CARI).toString().isEmpty();
    const bool byText = byCustomer || !record.value(EVRAK_NO).toString().isEmpty()
                        || !record.value(ACIKLAMA).toString().isEmpty();
    like(CARI, "cari.cari_adi", "CARI", 200);
    // The period counts when both dates are valid; one date alone restricts nothing.
    const QDate from = record.value(FTARIH).toDate(), to = record.value(ETARIH).toDate();
    const bool period = from.isValid() && to.isValid();
    QStringList checked;
    // The codes are joined into the statement text instead of being bound, so each part goes
    // through toInt and back: " 1,3,5" becomes 1,3,5, and a part that is no number is dropped.
    for (const QString& part : tipler.trimmed().split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = part.trimmed().toInt(&ok);
        if (ok)  // the list holds our own codes only
            checked << QString::number(code);
    }
    if (!checked.isEmpty())
        conditions << QStringLiteral("and kasa.hareket_tipi in (%1) ").arg(checked.join(u','));
    equals(GIRIS_CIKIS, "kasa.GELIR_GIDER", "GIRIS_CIKIS");
    equals(PERSONEL, "kasa.personel_id", "PERSONEL");
    equals(ISLEM_YERI, "kasa.teslim_yeri", "ISLEM_YERI");
    like(ACIKLAMA, "kasa.aciklama", "ACIKLAMA", 250);
    equals(ODEME_TIPI, "KASA.odeme_tipi", "ODEME_TIPI");

    q.fromTotals = withTotals && !byText;
    // Every day the sums read is merged, the period's own days included.
    q.mergeBefore = (period ? to : QDate::currentDate()).addDays(1);
    // The daily totals carry every column the value filters name, under the
    // same names; the rows themselves are read only for a text filter. The
    // customer's name is read only when it is asked for.
    const QStringList source {q.fromTotals ? QStringLiteral("from kasa_ozet kasa ") : QStringLiteral("from kasa "),
                            byCustomer ? QStringLiteral("left outer join cari on (kasa.cari_id = cari.id) ")
                                       : QString(),
                            QStringLiteral("where 1=1 and islem_yeri<>4  ")};
    // The totals table is given the alias kasa, so conditions written as kasa.x fit either source.
    // The "where 1=1" in front lets every condition begin with "and", whichever of them are
    // present.
    QStringList devir {QStringLiteral("SELECT coalesce(sum(GELIR-GIDER),0)as kasadevir ")};
    devir << source << conditions;
    // For 1 to 31 March the carry-over takes the days before 1 March and the sums take 1 to 31
    // March with both ends included, so no day is counted twice or left out. Without a period the
    // condition matches nothing and coalesce turns the empty sum into 0.
    if (period)
        devir << QStringLiteral("and kasa.tarih < :FTARIH ");
    else
        devir << QStringLiteral("and 1=0 ");  // the list shows every matching row
    // When no customer filter is set, the join entry in source is an empty string and is taken out
    // here.
    devir.removeAll(QString());
    q.devirSql = devir.join(u'\n');

    // A sum over no rows is null, which coalesce turns into 0. Kasa_Liste::readFigures reads these
    // two columns by position, so their order matters.
    QStringList toplam {QStringLiteral("SELECT coalesce(sum(GELIR),0) as gelir, coalesce(sum(GIDER),0) as gider ")};
    toplam << source << conditions;
    if (period)
        toplam << QStringLiteral("and kasa.tarih between :FTARIH and :ETARIH ");
    toplam.removeAll(QString());
    q.toplamSql = toplam.join(u'\n');

    // The rows come from kasa itself even when the sums use the totals. The left joins keep rows
    // that have no customer, staff member, place or payment type; inner joins would drop them and
    // the list would no longer agree with the sums.
    QStringList liste {
        QStringLiteral("SELECT kasa.*, "),
        QStringLiteral("cari.Cari_Adi,Cari.Cari_Kodu,personel.personel,teslim_yeri.teslim_yeri as teslimyeri,odeme_tipi.odeme_tipi "
                       "AS ODEME "),
        QStringLiteral("from kasa "),
        QStringLiteral("left outer join cari on (kasa.cari_id = cari.id) "),
        QStringLiteral("left outer join personel on (kasa.personel_id = personel.id) "),
        QStringLiteral("left outer join teslim_yeri on (kasa.teslim_yeri = teslim_yeri.id) "),
        QStringLiteral("left outer join odeme_tipi on (kasa.odeme_tipi = odeme_tipi.id) "),
        QStringLiteral("where 1=1 and islem_yeri<>4  "),
    };
    liste << conditions;
    if (period)
        liste << QStringLiteral("and kasa.tarih between :FTARIH and :ETARIH ");
    liste << QStringLiteral(" order by kasa.TARIH, kasa.SAAT");
    q.listeSql = liste.join(u'\n');
    // Without a period none of the three statements names these two parameters.
    if (period) {
        q.params.insert(QStringLiteral("FTARIH"), from);
        q.params.insert(QStringLiteral("ETARIH"), to);
    }
    return q;
}

// ---------------------------------------------------------------- type list

TipListesi::TipListesi(QWidget* parent)
    : QComboBox(parent)
    , model_(new QStandardItemModel(this))
{
    // The code travels in the item's user data, apart from the caption shown. The flags leave out
    // selectable, so an item can be ticked but not picked as the combo's current one.
    for (const HareketTipi& t : filtreTipleri()) {
        auto* item = new QStandardItem(t.caption);
        item->setData(t.code, Qt::UserRole);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        model_->appendRow(item);
    }
    setModel(model_);
    setMaxVisibleItems(10);
    setCurrentIndex(-1);
    // A click ticks or clears the item and leaves the list open.
    view()->viewport()->installEventFilter(this);
}

bool TipListesi::eventFilter(QObject* watched, QEvent* event)
{
    // The release is consumed even where no item was hit, because the combo would otherwise take
    // it as a choice and close the list. For a point beside the items the index is invalid,
    // itemFromIndex gives null and no tick changes.
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QModelIndex index = view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (QStandardItem* item = model_->itemFromIndex(index))
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

// The codes come back in the order of the list, not in the order they were ticked.
QList<int> TipListesi::checked() const
{
    QList<int> codes;
    for (int i = 0; i < model_->rowCount(); ++i)
        if (model_->item(i)->checkState() == Qt::Checked)
            codes << model_->item(i)->data(Qt::UserRole).toInt();
    return codes;
}

void TipListesi::setChecked(int code, bool on)
{
    for (int i = 0; i < model_->rowCount(); ++i)
        if (model_->item(i)->data(Qt::UserRole).toInt() == code)
            model_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    // A changed tick does not alter the combo's current item, so the closed box, which displays
    // the ticked codes, is asked to repaint.
    update();
}

void TipListesi::clearChecks()
{
    for (int i = 0; i < model_->rowCount(); ++i)
        model_->item(i)->setCheckState(Qt::Unchecked);
    update();
}

void TipListesi::showPopup() { QComboBox::showPopup(); }

void TipListesi::hidePopup()
{
    // The index is put back to -1 because the ticks are the value here, not a current item. closed
    // goes out last and on every closing, even if no tick changed, so a listener can read the
    // final ticks through checked().
    QComboBox::hidePopup();
    setCurrentIndex(-1);
    update();
    emit closed();
}

// The closed box lists codes, not captions: ticking 1 and 3 shows "1,3", and with nothing ticked
// it shows "Tümü", as no type condition applies then.
QString TipListesi::shownText() const
{
    QStringList codes;
    for (int code : checked())
        codes << QString::number(code);
    return codes.isEmpty() ? QStringLiteral("Tümü") : codes.join(u',');
}

void TipListesi::paintEvent(QPaintEvent*)
{
    // The standard painting would show the current item's text, which is blank at index -1; the
    // text is therefore replaced in the style option before the frame and the label are drawn.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = shownText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// ---------------------------------------------------------------- panel

KasaSorgu::KasaSorgu(data::Sorgu_Kasa& record, dataset::Dataset* yerler, dataset::Dataset* personelListesi,
                     dataset::Dataset* odemeTipleri, QWidget* parent)
    : ui::QueryPanel(QStringLiteral("Kasa_Sorgu_Panel"), parent)
    , evrakNo(new ClearableLine(this))
    , islemYeri(new ui::LookupCombo(this))
    , girisCikis(new YonCombo(this))
    , tipler(new TipListesi(this))
    , ftarih(new ui::DateEdit(this))
    , etarih(new ui::DateEdit(this))
    , personel(new ui::LookupCombo(this))
    , cari(new ClearableLine(this))
    , aciklama(new ClearableLine(this))
    , odemeTipi(new ui::LookupCombo(this))
    , record_(record)
{
    evrakNo->setObjectName(EVRAK_NO);
    // This limit and those of cari (200) and aciklama (250) match the lengths kasaSorgusu passes
    // for the same fields. Raise them together, or a longer text may not fit the cast of its
    // pattern.
    evrakNo->setMaxLength(50);
    islemYeri->setObjectName(ISLEM_YERI);
    islemYeri->setList(yerler, QStringLiteral("ID"), QStringLiteral("TESLIM_YERI"));
    islemYeri->setClearable(true);
    girisCikis->setObjectName(GIRIS_CIKIS);
    tipler->setObjectName(QStringLiteral("hareket_tipleri"));
    ftarih->setObjectName(FTARIH);
    etarih->setObjectName(ETARIH);
    personel->setObjectName(PERSONEL);
    personel->setList(personelListesi, QStringLiteral("ID"), QStringLiteral("PERSONEL"));
    personel->setClearable(true);
    cari->setObjectName(CARI);
    cari->setMaxLength(200);
    aciklama->setObjectName(ACIKLAMA);
    aciklama->setMaxLength(250);
    odemeTipi->setObjectName(ODEME_TIPI);
    odemeTipi->setList(odemeTipleri, QStringLiteral("ID"), QStringLiteral("ODEME_TIPI"));
    odemeTipi->setClearable(true);

    addRow(0, 0, QStringLiteral("Evrak No/İşlem Yeri"), evrakNo, islemYeri);
    addRow(1, 0, QStringLiteral("Hareket Tipi"), girisCikis, tipler, QString());
    addRow(2, 0, QStringLiteral("İşlem Tarihi"), ftarih, etarih);
    addRow(0, 4, QStringLiteral("Personel Adı"), personel);
    addRow(1, 4, QStringLiteral("Cari Adı/Ünvanı"), cari);
    addRow(2, 4, QStringLiteral("Açıklama"), aciklama);
    addRow(3, 4, QStringLiteral("Ödeme Tipi"), odemeTipi);
    rows()->addWidget(sorgula, 3, 3, Qt::AlignRight);
    rows()->setColumnMinimumWidth(5, 180);

    bind(EVRAK_NO, evrakNo);
    bind(ISLEM_YERI, islemYeri);
    // activated fires for choices by the user, not when the binding below sets the index, so
    // showing a record value does not write it back. A negative index comes from the Delete key
    // and clears the filter.
    connect(girisCikis, &QComboBox::activated, this, [this](int i) {
        store(GIRIS_CIKIS, i < 0 ? QVariant() : girisCikis->itemData(i));
    });
    bind(GIRIS_CIKIS, [this](const QVariant& v) {
        // An empty record value is shown as no selection, so after a reload a stored "Tümü"
        // appears as a blank box.
        girisCikis->setCurrentIndex(isSet(v) ? girisCikis->findData(v.toInt()) : -1);
    });
    bind(FTARIH, ftarih);
    bind(ETARIH, etarih);
    bind(PERSONEL, personel);
    bind(CARI, cari);
    bind(ACIKLAMA, aciklama);
    bind(ODEME_TIPI, odemeTipi);
    // The ticked types have no binding to the record; whoever runs the query has to collect them
    // on this signal.
    connect(tipler, &TipListesi::closed, this, &KasaSorgu::tiplerClosed);
    // The record is followed last, when all the bindings above are in place.
    follow(record_);
}

}  // namespace velora::cash
