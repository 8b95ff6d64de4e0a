#include "data/SheetImport.h"

#include "platform/dataset/Dataset.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/DatasetTree.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

namespace velora::data {

using ui::Messages;

namespace {

const QString PR_ID = QStringLiteral("PR_ID");
constexpr int LastColumn = 16384;    // XFD
constexpr int LastRow = 1048576;
// From this many rows on the import shows its progress.
constexpr int LongImport = 200;
const QString NothingImported = QStringLiteral("Hiçbir kayıt aktarılmadı.");

QString& lastFolder()
{
    static QString folder;
    return folder;
}

// "A" for 1, "AA" for 27: the column as the spreadsheet names it.
QString columnLetters(int column)
{
    QString s;
    for (int c = column; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

QString fieldName(const ImportField& f)
{
    QString name = f.label;
    name.remove(QStringLiteral("Kolon No :"));
    return name.simplified();
}

// The busy pointer for as long as the import works; messages show the normal one.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { restore(); }
    void restore()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

}  // namespace

std::optional<double> parseCellNumber(const QString& text)
{
    if (auto v = ui::parseNumber(text, u'.', u','))
        return v;
    return ui::parseNumber(text, u',', u'.');
}

SheetImportWindow::SheetImportWindow(dataset::Dataset* groups, const QString& treeHeader, const QString& heading,
                                     const QList<ImportField>& fields, QWidget* parent)
    : QDialog(parent, ui::CommandWindow)
    , groups_(groups)
    , fields_(fields)
    , tree_(new QTreeView(this))
{
    setWindowTitle(QStringLiteral("Excel'den Veri Al"));
    if (!groups_->isActive())
        groups_->open();
    treeModel_ = new ui::DatasetTreeModel(groups_, PR_ID, QStringLiteral("PR_PARENT"), -1,
                                          QStringLiteral("PR_NAME"), this);
    tree_->setObjectName(QStringLiteral("Tree_Grup"));
    tree_->setModel(treeModel_);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setMinimumWidth(230);
    ui::linkTree(tree_, treeModel_);
    auto* treeHead = new QLabel(treeHeader, this);
    treeHead->setObjectName(QStringLiteral("TreeHeader"));
    tree_->setHeaderHidden(true);

    auto* headingLabel = new QLabel(heading, this);
    auto* form = new QGridLayout;
    int line = 0;
    for (const ImportField& f : fields_) {
        auto* spin = new QSpinBox(this);
        spin->setObjectName(f.field);
        spin->setRange(-1, LastColumn);
        spin->setValue(-1);
        columns_ << spin;
        auto* label = new QLabel(f.label, this);
        label->setBuddy(spin);
        form->addWidget(label, line, 0, Qt::AlignRight);
        form->addWidget(spin, line, 1);
        ++line;
    }
    auto rowEdit = [&](const QString& name, const QString& caption) {
        auto* spin = new QSpinBox(this);
        spin->setObjectName(name);
        spin->setRange(1, LastRow);
        spin->setValue(1);
        auto* label = new QLabel(QStringLiteral("Aktarım Yapılacak\n") + caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(spin);
        form->addWidget(label, line, 0, Qt::AlignRight);
        form->addWidget(spin, line, 1);
        ++line;
        return spin;
    };
    firstRow_ = rowEdit(QStringLiteral("BaslangicSatir"), QStringLiteral("Başlanğıç Satır No :"));
    lastRow_ = rowEdit(QStringLiteral("BitisSatir"), QStringLiteral("Bitiş Satır No :"));

    auto* note = new QLabel(QStringLiteral("Not : Aktarım yapılmayacak kolonları -1 olarak değiştiriniz."), this);
    import_ = ui::commandButton(QStringLiteral("Excel'den Aktar"), this);
    close_ = ui::commandButton(QStringLiteral("Kapat"), this);
    connect(import_, &QPushButton::clicked, this, &SheetImportWindow::excelDenAktar);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(treeHead);
    left->addWidget(tree_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(headingLabel);
    right->addLayout(form);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top, 1);
    box->addWidget(note);
    box->addLayout(ui::buttonRow({}, {import_, close_}));

    ui::installEnterAsTab(this);
    setFixedSize(sizeHint());
    tree_->setFocus();
}

QSpinBox* SheetImportWindow::columnEdit(const QString& field) const
{
    for (QSpinBox* s : columns_)
        if (s->objectName() == field)
            return s;
    return nullptr;
}

void SheetImportWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tree_->setFocus();
}

QVariant SheetImportWindow::focusedGroup() const
{
    const int row = treeModel_->datasetRow(tree_->currentIndex());
    return row < 0 ? QVariant() : groups_->value(row, PR_ID);
}

void SheetImportWindow::excelDenAktar()
{
    if (firstRow_->value() <= 0) {
        Messages::warning(this, QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !"), QString());
        return;
    }
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ImportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Excel Dosyaları (*.xls *.xlsx)"),
                           QStringLiteral("Excel 97-2003 Çalışma Kitabı (*.xls)"),
                           QStringLiteral("Excel Çalışma Kitabı (*.xlsx)")});
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    if (!lastFolder().isEmpty())
        dialog.setDirectory(lastFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    lastFolder() = QFileInfo(file).absolutePath();
    importFile(file);
}

bool SheetImportWindow::readRows(const QString& file, QVector<ImportRow>* rows)
{
    rows->clear();
    std::optional<sheet::Workbook> book;
    try {
        book = sheet::Workbook::open(file);
    } catch (const sheet::WorkbookError& e) {
        Messages::error(this, e.message() + u'\n' + NothingImported, QStringLiteral("Hata"), e.detail());
        return false;
    }
    const int first = firstRow_->value();
    const int last = lastRow_->value();
    if (last < first)
        return true;
    if (last > book->rowCount()) {
        Messages::error(this, QStringLiteral("Bitiş satırı (%1), dosyanın son dolu satırından (%2) sonra geliyor.\n%3")
                                  .arg(last)
                                  .arg(book->rowCount())
                                  .arg(NothingImported));
        return false;
    }
    QVector<int> columns;
    for (QSpinBox* s : columns_)
        columns << s->value();
    rows->reserve(last - first + 1);
    for (int r = first; r <= last; ++r) {
        ImportRow row(fields_.size());
        for (int i = 0; i < fields_.size(); ++i) {
            const int c = columns[i];
            if (c <= 0)
                continue;
            const ImportField& f = fields_[i];
            const QVariant cell = book->value(r - 1, c - 1);
            auto refuse = [&](const QString& why) {
                Messages::error(this, QStringLiteral("%1. satır, %2. kolon (%3), %4: %5\n%6")
                                          .arg(r)
                                          .arg(c)
                                          .arg(columnLetters(c), fieldName(f), why, NothingImported));
                rows->clear();
                return false;
            };
            if (f.number) {
                if (cell.isNull())
                    row[i] = QVariant(QMetaType::fromType<double>());
                else if (cell.typeId() == QMetaType::Double)
                    row[i] = cell.toDouble();
                else if (const auto n = cell.typeId() == QMetaType::QString ? parseCellNumber(cell.toString())
                                                                            : std::nullopt)
                    row[i] = *n;
                else
                    return refuse(QStringLiteral("\"%1\" bir sayı değil.").arg(sheet::Workbook::textOf(cell)));
            } else {
                const QString text = sheet::Workbook::textOf(cell);
                if (f.maxLength > 0 && text.size() > f.maxLength)
                    return refuse(QStringLiteral("metin %1 karakterden uzun.").arg(f.maxLength));
                row[i] = text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
            }
        }
        rows->append(row);
    }
    return true;
}

void SheetImportWindow::importFile(const QString& file)
{
    const QVariant group = focusedGroup();
    if (group.isNull()) {
        Messages::warning(this, QStringLiteral("Aktarım yapılacak grubu seçiniz."));
        return;
    }
    BusyCursor busy;
    QVector<ImportRow> rows;
    if (!readRows(file, &rows)) {
        busy.restore();
        return;
    }

    std::unique_ptr<QProgressDialog> progress;
    if (rows.size() >= LongImport) {
        progress = std::make_unique<QProgressDialog>(this);
        progress->setObjectName(QStringLiteral("AktarimIlerleme"));
        progress->setWindowTitle(windowTitle());
        progress->setCancelButton(nullptr);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setRange(0, int(rows.size()));
        progress->setValue(0);
    }
    const int total = int(rows.size());
    auto report = [&](int done) {
        if (!progress || (done % 100 != 0 && done != total))
            return;
        progress->setLabelText(QStringLiteral("%1 / %2 satır aktarılıyor...").arg(done).arg(total));
        progress->setValue(done);
    };
    const bool written = Messages::attempt(this, [&] { writeRows(group, rows, report); });
    progress.reset();
    busy.restore();
    if (!written)
        return;
    Messages::information(this, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    Messages::attempt(this, [&] { rereadLists(); });
    accept();
}

}  // namespace velora::data
