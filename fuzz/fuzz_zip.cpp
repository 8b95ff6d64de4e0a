// Zip archives: the directory and every entry of an arbitrary file. A damaged
// archive may only be refused with the reader's error.
#include "FuzzInput.h"
#include "platform/sheet/ZipReader.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::inputFile("zip", data, size);
    try {
        velora::sheet::ZipReader zip(file);
        for (const char* name : {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                                 "xl/styles.xml", "[Content_Types].xml", "a"}) {
            try {
                (void)zip.read(QString::fromLatin1(name));
            } catch (const std::runtime_error&) {
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
