#pragma once
// Typing into the cells of the order card's line grids as a user does: the
// cell's editor opened, the text typed and left with Enter, or a row of a
// look-up cell's drop-down chosen.

#include "orders/CellGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace velora::test {

// Types into the editor of a grid cell and leaves it with Enter.
inline void typeInCell(orders::CellGrid* grid, int row, const QString& name, const QString& text)
{
    grid->dataset()->setCurrentRow(row);
    grid->focusCell(name);
    auto* editor = qobject_cast<QLineEdit*>(grid->view()->currentEditor());
    QVERIFY2(editor, qPrintable(name));
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Chooses a row of a look-up cell's list as a click in the drop-down does.
inline void chooseInCell(orders::CellGrid* grid, int row, const QString& name, const QString& text)
{
    grid->dataset()->setCurrentRow(row);
    grid->focusCell(name);
    auto* combo = qobject_cast<QComboBox*>(grid->view()->currentEditor());
    QVERIFY2(combo, qPrintable(name));
    const int at = combo->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    combo->setCurrentIndex(at);
    emit combo->activated(at);
}

}  // namespace velora::test
