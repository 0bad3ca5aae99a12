/*
 * Checks that the font families in a table resolve to themselves or to a twin of the same metrics,
 * and reports those that do not. For each entry, registerFonts loads the font files if the family
 * is absent, adds the alias if there is one, and then asks Qt what the family resolves to. Qt's
 * font database needs the application object to exist first. A missing font yields a line on
 * stderr and does not stop the program.
 */
#include "app/window_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <cstdio>

namespace veltrax {

namespace {

// Wine's Tahoma, outside fontconfig's folders.
constexpr const char* TahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                       "/usr/share/wine/fonts/tahomabd.ttf"};

// Each row gives the family asked for, its files, an alias to substitute, the twin accepted in its
// place and the package a report names.
const WindowFont WindowFonts[] = {
    {"Tahoma", TahomaFiles, nullptr, "Tahoma", "fonts-wine"},
    {"OCR A Extended", {}, "OCRA", "OCRA", "fonts-ocr-a"},
    // fontconfig maps these two to Liberation by itself.
    {"Arial", {}, nullptr, "Liberation Sans", "fonts-liberation2"},
    {"Courier New", {}, nullptr, "Liberation Mono", "fonts-liberation2"},
};

// A system that has the family itself (fonts copied from Windows) keeps it.
QStringList registerFiles(const WindowFont& f) {
    QStringList missing;
    if (QFontDatabase::hasFamily(QString::fromLatin1(f.family))) return missing;
    for (const char* file : f.files)
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            missing << QString::fromLatin1(file);
    return missing;
}

} // namespace

QStringList registerFonts(std::span<const WindowFont> fonts) {
    QStringList reports;
    for (const WindowFont& f : fonts) {
        const QString family = QString::fromLatin1(f.family);
        const QStringList missingFiles = registerFiles(f);
        if (f.alias != nullptr) QFont::insertSubstitution(family, QString::fromLatin1(f.alias));
        // QFont only repeats the name asked for; QFontInfo tells the family really used, so this
        // must follow the file loading and the substitution. For "OCR A Extended", a result of
        // "OCRA" passes as the twin.
        const QString got = QFontInfo(QFont(family)).family();
        if (got.compare(family, Qt::CaseInsensitive) == 0 ||
            got.compare(QString::fromLatin1(f.twin), Qt::CaseInsensitive) == 0)
            continue;
        // A file that failed to load is mentioned only here, once the family has not resolved
        // either.
        const QString what =
            missingFiles.isEmpty()
                ? QStringLiteral("nor %1 of the same metrics").arg(QString::fromLatin1(f.twin))
                : QStringLiteral("missing ") + missingFiles.join(QStringLiteral(", "));
        reports << QStringLiteral("font \"%1\" not found (%2): install the Debian package %3; "
                                  "%4 stands in, and some texts may be cut")
                       .arg(family, what, QString::fromLatin1(f.package), got);
    }
    return reports;
}

QStringList registerWindowFonts() {
    const QStringList lines = registerFonts(WindowFonts);
    for (const QString& line : lines)
        std::fprintf(stderr, "veltrax: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    return lines;
}

} // namespace veltrax
