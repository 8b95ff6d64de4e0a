#pragma once
// A card "Kayıt Bilgileri": one dataset row edited on pages of bound fields,
// always on top, confirmed with "Tamam" or left with "İptal". The row's
// notes and picture have pages of their own. Each opening prepares the row
// first; a preparation the database refuses shows the standard error
// message and the card is not shown.

#include "platform/ui/EditWindow.h"

#include <functional>
#include <initializer_list>

class QTabWidget;

namespace velora::dataset {
class Dataset;
}

namespace velora::ui {

class FieldLink;
class PictureEdit;
class TextEdit;

class CardWindow : public EditWindow {
    Q_OBJECT
public:
    explicit CardWindow(QWidget* parent);

    void tamam() { kaydet(); }

    QTabWidget* pages;

protected:
    // The link of the card's fields to the row; made by the first call.
    FieldLink* bindTo(dataset::Dataset* record);
    FieldLink* link() const { return link_; }

    // The pages "Notlar" and "Resim", bound to these fields.
    TextEdit* addNotesPage(const QString& field);
    PictureEdit* addPicturePage(const QString& field);
    // Lays out a page: its parts (layouts and widgets) top to bottom, the
    // free space, and a framed hint ("Hint") at its foot when there is one.
    static void layOutPage(QWidget* page, std::initializer_list<QObject*> parts, const QString& hint = {});

    // Runs the preparation of an opening; false when it failed.
    bool prepare(const std::function<void()>& step);
    // Prepares, then shows the card modally: true when it was confirmed.
    bool prepareAndExec(const std::function<void()>& step);

private:
    FieldLink* link_ = nullptr;
};

}  // namespace velora::ui
