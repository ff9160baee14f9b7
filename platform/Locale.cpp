#include "platform/Locale.h"

#include <QLocale>

WORD GetSystemDefaultLangID()
{
    const QLocale::Language language = QLocale::system().language();
    if (language == QLocale::Chinese) return LANG_CHINESE;
    // Only the primary language matters to the program; English stands for every other.
    return LANG_ENGLISH;
}
