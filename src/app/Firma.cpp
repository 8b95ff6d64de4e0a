#include "app/Firma.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/GridLink.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velora::app {

using ui::Messages;

namespace {

struct Row {
    const char* caption;
    const char* field;
};

// The editor's rows; POSTA_KODU, ILCE, IL and TELEFON_2 have none.
constexpr Row kRows[] = {
    {"Firma Kodu", "FIRMA_KODU"},     {"Firma Ünvanı", "UNVANI"},       {"Adresi", "ADRES_1"},
    {"Adres Devamı", "ADRES_2"},      {"Telefon No", "TELEFON_1"},      {"Faks No", "FAKS"},
    {"Gsm No", "GSM"},                {"Vergi Dairesi", "VERGI_DAIRESI"}, {"Vergi No", "VERGI_NO"},
    {"Web Adresi", "WEB_ADRESI"},     {"E-Mail Adresi", "EMAIL_ADRESI"}, {"Banka Adı", "OZEL_ALAN_1"},
    {"Banka Şube", "OZEL_ALAN_2"},    {"Şube Kodu", "OZEL_ALAN_3"},     {"Hesap No", "OZEL_ALAN_4"},
    {"Notlar", "NOTLAR"},             {"Veri Tabanı Adı", "DATA_YOL"},
};

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(text);
    b->setAutoDefault(false);
    return b;
}

bool isEmptyValue(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

}  // namespace

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(data::TFrm_DataModule_Firma& firma, const QString& settingsDir,
                                           QWidget* parent)
    : TanimPenceresi(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , firma_(firma)
    , ds_(*firma.Tbl_Firma_Tanim)
    , dataFolder_(data::readDbSettings(settingsDir).dataFolder)
{
    setObjectName(QStringLiteral("Frm_Firma_Tanimlari"));
    setWindowTitle(QStringLiteral("Şirket Bilgisi"));
    setModal(true);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Sayfalar"));

    // ---- list page
    auto* listPage = new QWidget(pages_);
    listPage->setObjectName(QStringLiteral("Şirket Listesi"));
    model_ = new dataset::DatasetModel(&ds_, this);
    grid_ = new grid::DataGrid(listPage);
    grid_->setObjectName(QStringLiteral("Liste"));
    grid_->setSourceModel(model_);
    grid::GridColumn kod;
    kod.field = QStringLiteral("FIRMA_KODU");
    kod.caption = QStringLiteral("Firma Kodu");
    kod.width = 90;
    grid::GridColumn unvan;
    unvan.field = QStringLiteral("UNVANI");
    unvan.caption = QStringLiteral("Firma Ünvanı");
    unvan.width = 260;
    grid::GridColumn yol;
    yol.field = QStringLiteral("DATA_YOL");
    yol.caption = QStringLiteral("Veri Tabanı Adı");
    yol.width = 150;
    grid_->setColumns({kod, unvan, yol});
    btnEkle_ = button(QStringLiteral("Firma Ekle"), listPage);
    btnDegistir_ = button(QStringLiteral("Firma Değiştir"), listPage);
    btnKapat_ = button(QStringLiteral("Kapat"), listPage);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(btnEkle_);
    listButtons->addWidget(btnDegistir_);
    listButtons->addStretch();
    listButtons->addWidget(btnKapat_);
    auto* listBox = new QVBoxLayout(listPage);
    listBox->addWidget(grid_, 1);
    listBox->addLayout(listButtons);
    pages_->addTab(listPage, listPage->objectName());

    // ---- editor page
    editorPage_ = new QWidget(pages_);
    editorPage_->setObjectName(QStringLiteral("Şirket Tanımları"));
    link_ = new ui::FieldLink(&ds_, this);
    auto* rows = new QGridLayout;
    int r = 0;
    for (const Row& row : kRows) {
        const QString field = QString::fromLatin1(row.field);
        rows->addWidget(new QLabel(QString::fromUtf8(row.caption), editorPage_), r, 0);
        QWidget* editor;
        if (field == QLatin1String("NOTLAR")) {
            auto* memo = new ui::MemoEdit(editorPage_);
            link_->bind(memo, field);
            editor = memo;
        } else {
            auto* line = new QLineEdit(editorPage_);
            if (field == QLatin1String("DATA_YOL")) {
                line->setReadOnly(true);
                line->setFocusPolicy(Qt::NoFocus);
            }
            link_->bind(line, field);
            editor = line;
        }
        editor->setObjectName(field);
        editors_.insert(field, editor);
        rows->addWidget(editor, r, 1);
        ++r;
    }
    auto* note = new QLabel(QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."), editorPage_);
    btnKaydet_ = button(QStringLiteral("Kaydet"), editorPage_);
    btnVazgec_ = button(QStringLiteral("Vazgeç"), editorPage_);
    auto* editButtons = new QHBoxLayout;
    editButtons->addWidget(note);
    editButtons->addStretch();
    editButtons->addWidget(btnKaydet_);
    editButtons->addWidget(btnVazgec_);
    auto* editorBox = new QVBoxLayout(editorPage_);
    editorBox->addLayout(rows);
    editorBox->addStretch();
    editorBox->addLayout(editButtons);
    pages_->addTab(editorPage_, editorPage_->objectName());

    auto* box = new QVBoxLayout(this);
    box->addWidget(pages_);
    resize(560, 600);
    setFixedSize(size());
    ui::installEnterAsTab(this);

    connect(btnEkle_, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::firmaEkle);
    connect(btnDegistir_, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::firmaDegistir);
    connect(btnKaydet_, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::kaydet);
    connect(btnVazgec_, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::vazgec);
    connect(btnKapat_, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::kapat);

    ds_.open();
    ui::linkCurrentRow(grid_, &ds_);
    endEditing();
    grid_->setFocus();
}

TFrm_Firma_Tanimlari::~TFrm_Firma_Tanimlari()
{
    ds_.close();
}

void TFrm_Firma_Tanimlari::beginEditing(int mode)
{
    mode_ = mode;
    editorPage_->setEnabled(true);
    for (QWidget* e : std::as_const(editors_))
        e->setEnabled(true);
    btnKaydet_->setEnabled(true);
    btnVazgec_->setEnabled(true);
    btnKapat_->setEnabled(false);
    // The editor stays on its company: the list cannot be reached meanwhile.
    pages_->setTabEnabled(0, false);
    pages_->setCurrentWidget(editorPage_);
    auto* kod = static_cast<QLineEdit*>(editors_.value(QStringLiteral("FIRMA_KODU")));
    kod->setFocus();
    kod->selectAll();
}

void TFrm_Firma_Tanimlari::endEditing()
{
    mode_ = Liste;
    for (QWidget* e : std::as_const(editors_))
        e->setEnabled(false);
    btnKaydet_->setEnabled(false);
    btnVazgec_->setEnabled(false);
    btnKapat_->setEnabled(true);
    pages_->setTabEnabled(0, true);
    pages_->setCurrentIndex(0);
    grid_->setFocus();
}

void TFrm_Firma_Tanimlari::firmaEkle()
{
    try {
        ds_.append();  // the key is drawn from GEN_FIRMA_TANIM_ID now
        ds_.post();
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    beginEditing(Ekle);
}

void TFrm_Firma_Tanimlari::firmaDegistir()
{
    if (ds_.isEmpty() || ds_.currentRow() < 0) {
        Messages::information(this, QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"));
        return;
    }
    beginEditing(Degistir);
}

QString TFrm_Firma_Tanimlari::unusedDatabaseName() const
{
    // The name holds the year and the time of day only, so it may already be
    // taken (by a file, or by a company whose file is missing): a suffix
    // keeps every company's file its own.
    const QString base = data::newCompanyDatabaseName(QDateTime::currentDateTime());
    auto taken = [this](const QString& name) {
        if (QFile::exists(data::companyDatabaseFile(dataFolder_, name)))
            return true;
        for (int i = 0; i < ds_.rowCount(); ++i)
            if (i != ds_.currentRow()
                && ds_.value(i, QStringLiteral("DATA_YOL")).toString().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = base + QStringLiteral("_%1").arg(n);
    return name;
}

void TFrm_Firma_Tanimlari::kaydet()
{
    if (mode_ == Liste)
        return;
    if (isEmptyValue(ds_.value(QStringLiteral("FIRMA_KODU")))) {
        Messages::information(this, QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
        editors_.value(QStringLiteral("FIRMA_KODU"))->setFocus();
        return;
    }
    QString createdFile;
    try {
        if (mode_ == Ekle) {
            ds_.fetchAll();
            const QString name = unusedDatabaseName();
            const QString file = data::companyDatabaseFile(dataFolder_, name);
            // A copy never replaces a file: QFile::copy refuses an existing target.
            if (!QFile::copy(data::templateDatabaseFile(dataFolder_), file))
                throw fb::Error(QStringLiteral("Şirket veritabanı oluşturulamadı: %1\nŞablon: %2")
                                    .arg(file, data::templateDatabaseFile(dataFolder_)));
            createdFile = file;
            QFile::setPermissions(file, QFile::permissions(file) | QFile::ReadOwner | QFile::WriteOwner);
            ds_.setValue(QStringLiteral("DATA_YOL"), name);
        }
        dataset::save(firma_.IBTransaction, {&ds_}, {&ds_, firma_.Tbl_Firmalar});
    } catch (const fb::Error& e) {
        // A company that could not be saved leaves no database file behind.
        if (!createdFile.isEmpty())
            QFile::remove(createdFile);
        Messages::standardError(this, e.message());
        return;
    }
    endEditing();
}

void TFrm_Firma_Tanimlari::vazgec()
{
    try {
        dataset::cancel(firma_.IBTransaction, {&ds_});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    endEditing();
}

bool TFrm_Firma_Tanimlari::isEditing() const { return mode_ != Liste || ds_.isEditing(); }

}  // namespace velora::app
