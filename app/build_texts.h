#pragma once

#include <QString>

// Texts fixed for the build.
inline const QString VersionText = QStringLiteral("Ver. 11.06");
inline const QString ProductName = QStringLiteral("Velmora");
// Where users send reports; also in the window caption.
inline const QString ContactEmail = QStringLiteral("support@velmora.example");
// The About box's line on the author, the maker and the year.
inline const QString CreditLine = QStringLiteral("by the Velmora team, Velmora Instruments 2011");
// The maker's web site, without a scheme.
inline const QString MakerWebHost = QStringLiteral("www.velmora.example");
// The program's home page.
inline const QString HomePageAddress = QStringLiteral("https://www.velmora.example/software/");
