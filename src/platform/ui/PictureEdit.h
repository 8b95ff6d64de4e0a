#pragma once
// A picture box for a binary field holding a JPEG picture. The picture
// is shown proportionally scaled to the box; the context menu loads one from
// a file ("Yükle": JPEG, PNG or any other format the toolkit reads, stored
// as JPEG) or clears it ("Temizle").

#include <QByteArray>
#include <QLabel>
#include <QPixmap>

namespace velora::ui {

class PictureEdit : public QLabel {
    Q_OBJECT
public:
    explicit PictureEdit(QWidget* parent = nullptr);

    // Shows these bytes (empty: no picture), reporting no edit.
    void showPicture(const QByteArray& bytes);

    // The stored bytes (JPEG); empty when there is no picture.
    QByteArray picture() const { return bytes_; }
    bool hasPicture() const { return !pixmap_.isNull(); }

    // Reads a picture file and stores it as JPEG; false (nothing changed)
    // when the file cannot be read as a picture.
    bool loadFile(const QString& file);
    void clearPicture();
    // The context menu's "Yükle": a file dialog, then loadFile.
    void chooseFile();

    static QByteArray toJpeg(const QImage& image);

signals:
    // The user loaded or cleared the picture.
    void pictureEdited();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rescale();

    QByteArray bytes_;
    QPixmap pixmap_;
};

}  // namespace velora::ui
