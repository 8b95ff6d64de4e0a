// Workbooks of either format (.xls through FreeXL, .xlsx through our reader),
// told apart by content: an arbitrary file is read or refused with the
// workbook's own error, never with another exception or a fault.
#include "FuzzInput.h"
#include "platform/sheet/Workbook.h"

using velora::sheet::Workbook;
using velora::sheet::WorkbookError;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::inputFile("workbook", data, size);
    try {
        const Workbook book = Workbook::open(file);
        for (int row = 0; row < std::min(book.rowCount(), 64); ++row)
            for (int column = 0; column < std::min(book.columnCount(), 64); ++column)
                (void)book.text(row, column);
    } catch (const WorkbookError& e) {
        (void)e.message();
    }
    return 0;
}
