/*
 * Keeps a picture twice: as the bytes to be stored and as the full-size pixmap decoded from them.
 * A file chosen from the menu is decoded, flattened to JPEG and passed to showPicture(), which
 * then scales it to the box. Loading and clearing emit pictureEdited(), while showPicture() alone
 * stays silent.
 */
#include "platform/ui/PictureEdit.h"

#include "platform/ui/Messages.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QPainter>

namespace velora::ui {

PictureEdit::PictureEdit(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(120, 120);
    // With the size hint ignored, a large pixmap cannot push the layout wider; the box sets the
    // picture's size, not the reverse.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PictureEdit::showPicture(const QByteArray& bytes)
{
    bytes_ = bytes;
    pixmap_ = QPixmap();
    if (!bytes.isEmpty())
        pixmap_.loadFromData(bytes);
    rescale();
}

void PictureEdit::rescale()
{
    if (pixmap_.isNull()) {
        clear();
        return;
    }
    // Scales from the full-size pixmap each time, so repeated resizing does not add up to a blur.
    setPixmap(pixmap_.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PictureEdit::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    rescale();
}

QByteArray PictureEdit::toJpeg(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency: transparent parts become white, not black.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    if (!flat.save(&buffer, "JPEG", 90))
        return QByteArray();
    return out;
}

bool PictureEdit::loadFile(const QString& file)
{
    QImageReader reader(file);
    // Applies the orientation stored in the file, so a photo taken sideways is shown and stored
    // upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // Conversion comes before showPicture(), so a failure leaves the present picture untouched.
    const QByteArray jpeg = toJpeg(image);
    if (jpeg.isEmpty())
        return false;
    showPicture(jpeg);
    emit pictureEdited();
    return true;
}

void PictureEdit::clearPicture()
{
    showPicture(QByteArray());
    emit pictureEdited();
}

void PictureEdit::chooseFile()
{
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Resim Seç"), QString(),
        QStringLiteral("Resim Dosyaları (*.jpg *.jpeg *.png *.bmp *.gif);;Tüm Dosyalar (*)"));
    if (file.isEmpty())
        return;
    if (!loadFile(file))
        Messages::standardError(this, QStringLiteral("Resim okunamadı: %1").arg(file));
}

void PictureEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!isEnabled())
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Yükle"), this, &PictureEdit::chooseFile);
    menu.addAction(QStringLiteral("Temizle"), this, &PictureEdit::clearPicture);
    menu.exec(event->globalPos());
}

}  // namespace velora::ui
