#pragma once
// A window with a list page and an editor page of one row of the list (the
// companies, the users). An add command writes a new row and opens the
// editor on it, a change command opens the editor on the current row; the
// list cannot be reached while the editor is open. "Kaydet" runs the
// window's SaveCommand and "Vazgeç" discards the changes, both returning to
// the list. The window is left only through its "Kapat" command: unsaved
// changes are saved or dropped after a question, and the list is re-read
// before the window closes. Esc and the close box do nothing.

#include "platform/ui/SaveCommand.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QFormLayout;
class QHBoxLayout;
class QPushButton;
class QTabWidget;

namespace velora::dataset {
class DatasetModel;
}
namespace velora::grid {
class DataGrid;
}
namespace velora::ui {
class FieldLink;
}

namespace velora::app {

class TanimPenceresi : public QDialog {
    Q_OBJECT
public:
    enum Mode { Liste = 0, Ekle = 1, Degistir = 2 };

    // The list and the captions of the window and its two pages.
    TanimPenceresi(dataset::Dataset& list, const QString& title, const QString& listPage, const QString& editorPage,
                   QWidget* parent);
    ~TanimPenceresi() override;

    int mode() const { return mode_; }
    QTabWidget* pages() const { return pages_; }
    grid::DataGrid* grid() const { return grid_; }
    // The editor of the page named so (its field).
    QWidget* editor(const QString& name) const { return editors_.value(name); }

    void kaydet();
    void vazgec();
    void kapat();

public slots:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

    // ---- building
    dataset::Dataset& list() const { return ds_; }
    dataset::DatasetModel* listModel() const { return model_; }
    ui::FieldLink* link() const { return link_; }
    ui::SaveCommand& saving() { return saving_; }
    // A command of the list page, left of "Kapat".
    QPushButton* addListCommand(const QString& caption);
    // A row of the editor page, its editor usable only while editing; the
    // first row's editor has the focus when editing begins.
    template <class Editor>
    Editor* addEditor(const QString& caption, Editor* editor)
    {
        addEditorRow(caption, editor);
        return editor;
    }
    // A note left of the editor page's buttons.
    void addEditorNote(const QString& text);
    // Ends the building (the buttons "Kapat", "Kaydet" and "Vazgeç" come
    // after the window's own), opens the list and shows it at the size given.
    void finish(QSize size);

    // ---- commands
    // Writes a new row (its key drawn now; init fills it before it is
    // posted) and opens the editor on it.
    void addRow(const std::function<void()>& init = {});
    // Opens the editor on the current row; without one, tells so.
    void changeRow(const QString& noRowMessage);
    virtual void beginEditing(int mode);
    virtual void endEditing();
    // Checked first by "Kapat"; false keeps the window open.
    virtual bool mayClose() { return true; }

private:
    void addEditorRow(const QString& caption, QWidget* editor);
    // An editor page is open or the list's row is being edited.
    bool isEditing() const;

    dataset::Dataset& ds_;
    int mode_ = Liste;
    bool closing_ = false;
    ui::SaveCommand saving_;
    QTabWidget* pages_;
    grid::DataGrid* grid_;
    dataset::DatasetModel* model_;
    QWidget* editorPage_;
    ui::FieldLink* link_;
    QFormLayout* rows_;
    QHBoxLayout* listCommands_;
    QHBoxLayout* editorNotes_;
    QList<QWidget*> editing_;  // usable only while editing
    QHash<QString, QWidget*> editors_;
    QPushButton* btnKapat_ = nullptr;
};

}  // namespace velora::app
