#pragma once
// Number and date conventions of the whole program: '.' groups thousands,
// ',' separates decimals, dates show as 31.12.2024 and times as 23:59:59.

#include <QString>

namespace velora::ui {

inline const QString DateFormat = QStringLiteral("dd.MM.yyyy");
inline const QString TimeFormat = QStringLiteral("HH:mm:ss");
inline const QString ShortTimeFormat = QStringLiteral("HH:mm");

// Makes the Turkish locale the default of every locale-aware part of the
// toolkit (spin boxes, validators, number and date texts without a format).
void applyConventions();

}  // namespace velora::ui
