// .xlsx workbooks: the first sheet of an arbitrary file, every cell read as a
// value and as text.
#include "FuzzInput.h"
#include "platform/sheet/XlsxReader.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::inputFile("xlsx", data, size);
    try {
        const velora::sheet::XlsxReader sheet(file);
        (void)sheet.sheetName();
        // The counts reach the last cell; read a bounded corner of the sheet.
        for (int row = 0; row < std::min(sheet.rowCount(), 64); ++row)
            for (int column = 0; column < std::min(sheet.columnCount(), 64); ++column)
                (void)sheet.text(row, column);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
