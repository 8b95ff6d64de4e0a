#pragma once
// The program's name and its maker's details, kept in one place.

#include <QString>

namespace velora::app {

struct AppInfo {
    static QString title();         // "ZELNOR Velora 1.0.3.1"
    static QString makerName();     // "ZELNOR Yazılım"
    static QString makerWeb();
    static QString makerEmail();
    static QString makerPhone1();
    static QString makerPhone2();
    static QString copyright();
};

}  // namespace velora::app
