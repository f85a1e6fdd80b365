#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace kalmo {

namespace {

/// Answers Qt's key-name lookups with the untranslated names; everything else falls through to
/// the translators installed before it.
class KeyNameTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (context && sourceText && std::strcmp(context, "QShortcut") == 0)
            return QString::fromUtf8(sourceText);
        return {};
    }

    bool isEmpty() const override { return false; }
};

}  // namespace

void installTranslators(QCoreApplication& app)
{
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_pl"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    // Installed last, so it is asked first.
    QCoreApplication::installTranslator(new KeyNameTranslator(&app));
}

}  // namespace kalmo
