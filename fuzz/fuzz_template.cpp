// Slip templates: arbitrary text parsed against the named data sources, and
// the body chosen for narrow and wide pages. A faulty template may only be
// refused with a TemplateError naming a line of the text.
#include "FuzzInput.h"
#include "platform/report/Template.h"

#include <cstdlib>

using velora::report::Template;
using velora::report::TemplateError;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList sources {QStringLiteral("Rp1"), QStringLiteral("Rp2"), QStringLiteral("Rp3"), QStringLiteral("Rp4"),
                               QStringLiteral("Fr_Firma")};
    try {
        const Template t = Template::parse(text, sources);
        (void)t.bodyFor(58);
        (void)t.bodyFor(210);
        for (const auto& body : t.bodies)
            for (const auto& band : body.bands)
                if (!band.repeat.isEmpty() && !sources.contains(band.repeat))
                    abort();
    } catch (const TemplateError& e) {
        if (e.line() < 0 || e.line() > text.count(QLatin1Char('\n')) + 1)
            abort();
        (void)e.text();
    }
    return 0;
}
