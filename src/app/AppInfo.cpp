#include "app/AppInfo.h"

namespace velora::app {

// Reserved example domain and numbers: the maker's real details are set here
// for a release.
QString AppInfo::title() { return QStringLiteral("ZELNOR Velora 1.0.3.1"); }
QString AppInfo::makerName() { return QStringLiteral("ZELNOR Yazılım"); }
QString AppInfo::makerWeb() { return QStringLiteral("www.example.com"); }
QString AppInfo::makerEmail() { return QStringLiteral("destek@example.com"); }
QString AppInfo::makerPhone1() { return QStringLiteral("0 (212) 555 01 00"); }
QString AppInfo::makerPhone2() { return QStringLiteral("0 (532) 555 01 01"); }
QString AppInfo::copyright() { return QStringLiteral("Copyright © ZELNOR Yazılım"); }

}  // namespace velora::app
