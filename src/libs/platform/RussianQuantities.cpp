#include <platform/RussianQuantities.h>

#include <QLocale>

#include <unicode/upluralrules.h>

#include <memory>

namespace {

struct RulesClose
{
    void operator()(UPluralRules* rules) const { uplrules_close(rules); }
};

// Opened once; selecting through them changes nothing, so any thread may.
const UPluralRules* russianRules()
{
    static const std::unique_ptr<UPluralRules, RulesClose> rules = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UPluralRules, RulesClose> opened(uplrules_open("ru", &status));
        if (U_FAILURE(status)) {
            opened.reset();
        }
        return opened;
    }();
    return rules.get();
}

} // namespace

RussianQuantities::Form RussianQuantities::formOf(qint64 count)
{
    const UPluralRules* rules = russianRules();
    if (!rules) {
        // Without ICU's data: the form of most counts.
        return Form::Many;
    }
    UChar keyword[16] = {};
    UErrorCode status = U_ZERO_ERROR;
    // Whole counts are exact as doubles far beyond any count of files or bytes.
    const int32_t length = uplrules_select(rules, double(count), keyword, 16, &status);
    if (U_FAILURE(status)) {
        return Form::Many;
    }
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(keyword), length);
    if (name == QLatin1String("one")) {
        return Form::One;
    }
    if (name == QLatin1String("few")) {
        return Form::Few;
    }
    return Form::Many;
}

QString RussianQuantities::counted(qint64 count, const QString& one, const QString& few, const QString& many)
{
    const Form form = formOf(count);
    const QString& noun = form == Form::One ? one : form == Form::Few ? few : many;
    return QLocale(QLocale::Russian).toString(count) + QLatin1Char(' ') + noun;
}

QString RussianQuantities::dataSize(qint64 bytes)
{
    // Qt names bytes "байты" whatever their number; its binary units are
    // kept in the traditional format, which names them "кБ", "МБ" and "ГБ"
    // as users know them (the IEC format has no Russian names for them).
    if (bytes > -1024 && bytes < 1024) {
        return counted(bytes, QStringLiteral("байт"), QStringLiteral("байта"), QStringLiteral("байт"));
    }
    return QLocale(QLocale::Russian).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}
